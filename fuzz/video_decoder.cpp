// The video decoder on any bytes: open, read the facts, decode the first frames and the sound
// track. Every frame it gives fills exactly the video's sides.

#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "MemoryFile.h"
#include "platform/media/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cb::fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    std::string error;
    (void)cb::probeVideo(file.path(), &error);

    cb::VideoDecoder decoder;
    error.clear();
    if (!decoder.open(file.path(), &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const cb::VideoInfo info = decoder.info();
    FUZZ_CHECK(info.width > 0 && info.height > 0);
    cb::RgbaFrame frame;
    for (int i = 0; i < 8 && decoder.nextFrame(frame); ++i)
        FUZZ_CHECK(frame.pixels.size() == size_t(frame.width) * size_t(frame.height) * 4);
    std::vector<uint8_t> rgba;
    if (decoder.decodeFrame(0, rgba)) FUZZ_CHECK(rgba.size() == size_t(info.width) * size_t(info.height) * 4);
    if (decoder.seekToFrame(2)) (void)decoder.nextFrame(frame);
    (void)decoder.decodeAudioTrack(&error);
    return 0;
}
