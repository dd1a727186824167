// The video decoder on any bytes, read as the app reads a pack's video: from streams, through
// the pack's video formats. Open, read the facts, decode the first frames and the sound track. Every
// frame it gives fills exactly the video's sides, which stay within the caps.

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/cpu.h>
}

#include "FuzzTarget.h"
#include "platform/media/VideoDecoder.h"
#include "platform/resources/ByteStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One decoding thread: a fuzzing process is one worker, and starting a thread per core
    // for every input would take most of its time. The decoder's own code is the same.
    static const bool oneThread = (av_cpu_force_count(1), true);
    (void)oneThread;
    // Without an extension every video format of the pack is allowed (MP4, MOV, WebM, MKV).
    const std::string name = "V_1_1";
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    cb::StreamOpener opener = [bytes, name] { return std::make_unique<cb::ByteStream>(bytes, name); };

    std::string error;
    (void)cb::probeVideo(opener(), &error);

    cb::VideoDecoder decoder;
    error.clear();
    if (!decoder.open(opener, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const cb::VideoInfo info = decoder.info();
    FUZZ_CHECK(info.width > 0 && info.height > 0);
    FUZZ_CHECK(info.width <= cb::kMaxVideoSide && info.height <= cb::kMaxVideoSide);
    cb::RgbaFrame frame;
    for (int i = 0; i < 3 && decoder.nextFrame(frame); ++i)
        FUZZ_CHECK(frame.pixels.size() == size_t(frame.width) * size_t(frame.height) * 4);
    std::vector<uint8_t> rgba;
    if (decoder.decodeFrame(0, rgba)) FUZZ_CHECK(rgba.size() == size_t(info.width) * size_t(info.height) * 4);
    if (decoder.seekToFrame(2)) (void)decoder.nextFrame(frame);
    (void)decoder.decodeAudioTrack(&error);
    return 0;
}
