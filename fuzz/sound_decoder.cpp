// The sound decoder on any bytes, as a download (in memory) and as a file: nothing, with a
// reason, or whole sample frames of one or two channels at a real rate.

#include <span>
#include <string>

#include "FuzzTarget.h"
#include "MemoryFile.h"
#include "platform/media/AudioDecoder.h"

namespace {

void checkPcm(const std::optional<cb::PcmAudio>& pcm, const std::string& error) {
    if (!pcm) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    FUZZ_CHECK(pcm->channels == 1 || pcm->channels == 2);
    FUZZ_CHECK(pcm->sampleRate > 0);
    FUZZ_CHECK(pcm->samples.size() % size_t(pcm->channels) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    checkPcm(cb::decodeAudioMemory(std::span<const uint8_t>(data, size), &error), error);

    cb::fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    error.clear();
    checkPcm(cb::decodeAudioFile(file.path(), &error), error);
    error.clear();
    (void)cb::probeAudioLength(file.path(), &error);
    return 0;
}
