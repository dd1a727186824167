// The sound decoder on any bytes, read as the app reads them: from a stream of the pack under
// a sound file's name (the name's format only) and as a download (any sound format, told by
// the content). Nothing, with a reason, or whole sample frames of one or two channels at a
// real rate, within the length cap.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "platform/media/AudioDecoder.h"
#include "platform/resources/ByteStream.h"

namespace {

void checkPcm(const std::optional<cb::PcmAudio>& pcm, const std::string& error) {
    if (!pcm) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    FUZZ_CHECK(pcm->channels == 1 || pcm->channels == 2);
    FUZZ_CHECK(pcm->sampleRate > 0);
    FUZZ_CHECK(pcm->samples.size() % size_t(pcm->channels) == 0);
    FUZZ_CHECK(pcm->samples.size() * sizeof(float) <= cb::kMaxDecodedSoundBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    checkPcm(cb::decodeAudioMemory(std::span<const uint8_t>(data, size), &error), error);

    // The name a pack would give it; the input's length picks one, so every format is met.
    static const char* const names[] = {"S_1_1.wav", "S_1_1.ogg", "S_1_1.mp3", "S_1_1.flac"};
    const std::string name = names[size % 4];
    auto stream = std::make_unique<cb::ByteStream>(std::vector<uint8_t>(data, data + size), name);
    error.clear();
    checkPcm(cb::decodeAudio(std::move(stream), cb::soundLimitsFor(name), &error), error);
    return 0;
}
