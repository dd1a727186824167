/*
 * Checks probing, reading in order, random access, seeking, sound decoding and the choice of
 * colour matrix against short fixtures of 20 flat frames. As a frame's colour follows from its
 * number, the pixels alone tell which frame was decoded, so a right index with a neighbour's
 * picture still fails. No test shares a decoder with another, so none depends on a position left
 * behind.
 */
#include "platform/media/VideoDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/media/FfmpegCommon.h"
#include "platform/media/TestWav.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace cb {
namespace {

using test::fixture;

// The fixtures are made of flat frames: frame N has red 10 + 12 N, green 240 - 12 N, blue 128.
// Lossy coding moves them by a few steps.
constexpr int kTolerance = 6;

// Frame 5, for example, must be near red 70, green 180, blue 128 and alpha 255. A neighbour's
// exact colour is 12 steps off in red and green, twice the tolerance, and so fails.
void expectFrameColour(const std::vector<uint8_t>& rgba, int64_t frame, int width, int height) {
    // This guards the indexing below. Being an ASSERT in a helper, it leaves only the helper; the
    // calling test goes on.
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const int expected[4] = {static_cast<int>(10 + 12 * frame), static_cast<int>(240 - 12 * frame), 128, 255};
    // Corners and centre.
    const std::pair<int, int> points[] = {{0, 0}, {width - 1, 0}, {width / 2, height / 2}, {0, height - 1},
                                          {width - 1, height - 1}};
    for (const auto& [x, y] : points) {
        // Rows are tightly packed at 4 bytes a pixel: in a 64x48 frame the last pixel (63, 47)
        // starts at byte (47 * 64 + 63) * 4 = 12284.
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        for (int c = 0; c < 4; ++c) {
            EXPECT_LE(std::abs(p[c] - expected[c]), kTolerance)
                << "frame " << frame << " pixel (" << x << "," << y << ") channel " << c << " is " << int(p[c]);
        }
    }
}

struct ProbeCase {
    std::string file;
    bool hasAudio;
};

TEST(VideoDecoderTest, ProbesSizeRateFrameCountAndSound) {
    for (const auto& c : {ProbeCase{"flat-colours-64x48-10fps.mp4", true}, ProbeCase{"silent-64x48-10fps.webm", false}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto info = probeVideo(fixture(c.file), &error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->width, 64);
        EXPECT_EQ(info->height, 48);
        EXPECT_DOUBLE_EQ(info->frameRate, 10.0);
        // MP4 states its frame count; WebM does not, so it comes from duration x rate.
        EXPECT_EQ(info->frameCount, 20);
        EXPECT_NEAR(info->durationSeconds, 2.0, 1e-3);
        EXPECT_EQ(info->hasAudio, c.hasAudio);
    }
}

TEST(VideoDecoderTest, RejectsFilesWithoutPictures) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Ogg is no video format: refused before any demuxer reads it.
        {fixture("tone-mono-22050.ogg"),
         fixture("tone-mono-22050.ogg") + ": not a video file of an allowed format (its content is ogg)"},
        {fixture("no-such-video.mp4"), fixture("no-such-video.mp4") + ": No such file or directory"},
    };
    // probeVideo() and open() must word the same failure alike, and open() must also keep it in
    // lastError().
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(probeVideo(path, &error));
        EXPECT_EQ(error, expected);
        VideoDecoder decoder;
        // Cleared so that the text compared next has to come from open() and cannot be left over
        // from probeVideo().
        error.clear();
        EXPECT_FALSE(decoder.open(path, &error));
        EXPECT_EQ(error, expected);
        EXPECT_EQ(decoder.lastError(), expected);
        EXPECT_FALSE(decoder.isOpen());
        std::vector<uint8_t> rgba;
        // Decoding after a failed open replaces the open error with a message of its own.
        EXPECT_FALSE(decoder.decodeFrame(0, rgba));
        EXPECT_EQ(decoder.lastError(), "no video is open");
    }
}

TEST(VideoDecoderTest, ReadsEveryFrameInOrder) {
    for (const std::string name : {"flat-colours-64x48-10fps.mp4", "silent-64x48-10fps.webm"}) {
        SCOPED_TRACE(name);
        VideoDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.open(fixture(name), &error)) << error;
        RgbaFrame frame;
        int64_t count = 0;
        // nextFrame() returns false both at the end and on an error, so the count and the empty
        // lastError() after the loop are what prove a clean end.
        while (decoder.nextFrame(frame)) {
            EXPECT_EQ(frame.index, count);
            EXPECT_DOUBLE_EQ(frame.ptsSeconds, count / 10.0);
            EXPECT_EQ(frame.width, 64);
            EXPECT_EQ(frame.height, 48);
            expectFrameColour(frame.pixels, frame.index, 64, 48);
            ++count;
        }
        EXPECT_EQ(count, 20);
        EXPECT_EQ(decoder.lastError(), "");
    }
}

TEST(VideoDecoderTest, DecodesFramesInAnyOrder) {
    // Backwards (seek), forward inside a group of pictures (decode on), forward across key
    // frames 10 (seek), the same frame twice, and the last frame.
    const std::vector<int64_t> order = {13, 2, 19, 0, 9, 10, 11, 5, 18, 17, 3, 3, 4, 12, 1, 15};
    for (const std::string name : {"flat-colours-64x48-10fps.mp4", "silent-64x48-10fps.webm"}) {
        SCOPED_TRACE(name);
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.open(fixture(name)));
        std::vector<uint8_t> rgba;
        // One decoder serves the whole list, so each request starts from the position the previous
        // one left. A new decoder per frame would never test going backwards.
        for (const int64_t n : order) {
            ASSERT_TRUE(decoder.decodeFrame(n, rgba)) << "frame " << n << ": " << decoder.lastError();
            expectFrameColour(rgba, n, 64, 48);
        }
    }
}

TEST(VideoDecoderTest, FrameNumbersOutsideTheVideoFail) {
    VideoDecoder decoder;
    const std::string path = fixture("flat-colours-64x48-10fps.mp4");
    ASSERT_TRUE(decoder.open(path));
    // These bytes are a marker: a refused frame number must leave the caller's buffer as it was.
    std::vector<uint8_t> rgba = {1, 2, 3};
    // 20 is the first number past the end and -1 the last before the start, so both limits are
    // tested at their edge.
    for (const int64_t n : {int64_t{20}, int64_t{-1}, int64_t{1000}}) {
        EXPECT_FALSE(decoder.decodeFrame(n, rgba));
        EXPECT_EQ(decoder.lastError(), path + ": frame " + std::to_string(n) + " is outside 0..19");
        EXPECT_FALSE(decoder.seekToFrame(n));
    }
    EXPECT_EQ(rgba, (std::vector<uint8_t>{1, 2, 3}));
    // Still usable afterwards.
    ASSERT_TRUE(decoder.decodeFrame(19, rgba));
    expectFrameColour(rgba, 19, 64, 48);
    // A successful decode clears the error left by the refused calls above.
    EXPECT_EQ(decoder.lastError(), "");
}

TEST(VideoDecoderTest, SeekThenReadOn) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(fixture("flat-colours-64x48-10fps.mp4")));
    // 19 has to stay last: reading it leaves the decoder at the end, which the final check after
    // the loop relies on.
    for (const int64_t target : {int64_t{7}, int64_t{14}, int64_t{0}, int64_t{19}}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(decoder.seekToFrame(target));
        RgbaFrame frame;
        // Up to three frames are read per target, capped at the end: 7 gives 7, 8 and 9, while 19
        // gives only itself. The first must be the target, not the key frame that decoding had to
        // start from.
        for (int64_t expected = target; expected < std::min<int64_t>(target + 3, 20); ++expected) {
            ASSERT_TRUE(decoder.nextFrame(frame));
            EXPECT_EQ(frame.index, expected);
            expectFrameColour(frame.pixels, expected, 64, 48);
        }
    }
    RgbaFrame frame;
    EXPECT_FALSE(decoder.nextFrame(frame)) << "frame 19 was the last";
}

TEST(VideoDecoderTest, DecodesTheSoundTrack) {
    VideoDecoder withSound;
    ASSERT_TRUE(withSound.open(fixture("flat-colours-64x48-10fps.mp4")));
    std::string error;
    const auto pcm = withSound.decodeAudioTrack(&error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->sampleRate, 8000);
    // Two seconds at 8000 Hz. The count is exact, so padding added by a codec must not show up in
    // it.
    EXPECT_EQ(pcm->frameCount(), 16000);

    VideoDecoder silent;
    ASSERT_TRUE(silent.open(fixture("silent-64x48-10fps.webm")));
    // A video without sound opens normally; only asking for its track fails, with a message.
    EXPECT_FALSE(silent.decodeAudioTrack(&error));
    EXPECT_EQ(error, fixture("silent-64x48-10fps.webm") + ": no audio stream");
}

TEST(VideoDecoderTest, DecodersOnSeveralThreadsAtOnce) {
    // Each worker owns a decoder and reads all frames in its own order (steps prime to 20).
    constexpr int kWorkers = 6;
    // A step sharing no factor with 20 visits each frame once: worker 0 goes 0, 3, 6 and so on to
    // 18, then 1. A step of 4 would repeat five frames and leave the others undecoded.
    constexpr int kSteps[kWorkers] = {3, 7, 9, 11, 13, 17};
    // Both vectors get their full outer size before any thread starts, and a worker touches only
    // its own element, so no lock is needed. The main thread reads them after the joins.
    std::vector<std::vector<std::vector<uint8_t>>> decoded(kWorkers);
    std::vector<std::string> errors(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w, &kSteps, &decoded, &errors] {
            VideoDecoder decoder;
            // Odd workers take the WebM and even ones the MP4, so three decoders have the same
            // file open at once.
            if (!decoder.open(fixture(w % 2 ? "silent-64x48-10fps.webm" : "flat-colours-64x48-10fps.mp4"))) {
                errors[w] = decoder.lastError();
                return;
            }
            decoded[w].resize(20);
            for (int i = 0; i < 20; ++i) {
                const int64_t n = (i * kSteps[w] + w) % 20;
                if (!decoder.decodeFrame(n, decoded[w][n])) errors[w] = decoder.lastError();
            }
        });
    }
    for (auto& t : workers) t.join();
    for (int w = 0; w < kWorkers; ++w) {
        SCOPED_TRACE("worker " + std::to_string(w));
        EXPECT_EQ(errors[w], "");
        for (int64_t n = 0; n < 20; ++n) {
            expectFrameColour(decoded[w][n], n, 64, 48);
        }
    }
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// Some decoders store the stream's matrix number unchecked (AV1 gives 0..255), which is no
// AVColorSpace; reading the field as the enum is undefined (UBSan: invalid enum load).
TEST(VideoDecoderTest, ColourMatrixNumbersOutsideTheEnumGiveTheDefaultMatrix) {
    std::unique_ptr<AVFrame, detail::FrameDeleter> frame(av_frame_alloc());
    ASSERT_TRUE(frame);
    // Pairs of stored number and expected swscale constant. Five matrices map to their own
    // constant; the unspecified value, the enum's end marker and numbers beyond it on either side,
    // such as 1 << 20 and -1, fall back to the default.
    const std::vector<std::pair<int, int>> cases = {
        {AVCOL_SPC_BT709, SWS_CS_ITU709},      {AVCOL_SPC_BT470BG, SWS_CS_ITU601},
        {AVCOL_SPC_SMPTE170M, SWS_CS_SMPTE170M}, {AVCOL_SPC_SMPTE240M, SWS_CS_SMPTE240M},
        {AVCOL_SPC_BT2020_NCL, SWS_CS_BT2020}, {AVCOL_SPC_UNSPECIFIED, SWS_CS_DEFAULT},
        {AVCOL_SPC_NB, SWS_CS_DEFAULT},        {200, SWS_CS_DEFAULT},
        {255, SWS_CS_DEFAULT},                 {1 << 20, SWS_CS_DEFAULT},
        {-1, SWS_CS_DEFAULT},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        // Copied as bytes, since converting an out-of-range number to the enum type would itself
        // be undefined. This relies on the enum being as large as an int.
        std::memcpy(&frame->colorspace, &stored, sizeof stored);
        EXPECT_EQ(detail::swsColorspaceOf(frame.get()), expected);
    }
}

}  // namespace
}  // namespace cb
