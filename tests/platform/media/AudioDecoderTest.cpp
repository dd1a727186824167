/*
 * Decodes sound from files and from memory and checks channels, rate, frame count and samples,
 * along with the separate length probe. WAV data is generated from a known formula, so its samples
 * can be checked one by one; compressed fixtures are checked by length and loudness. The failure
 * tests compare complete error messages, so a change of wording in the decoder shows up here.
 */
#include "platform/media/AudioDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/TestWav.h"

namespace cb {
namespace {

using test::bytesOf;
using test::fixture;
using test::makeWav;

// The suite and test names are part of the file name, so tests running at the same time don't
// overwrite each other's files.
std::string tempPath(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::path(::testing::TempDir()) /
            (std::string("cb_") + info->test_suite_name() + "_" + info->name() + "_" + name))
        .string();
}

// A ramp that differs per channel, so interleaving mistakes show.
int16_t rampSample(int frame, int channel) { return static_cast<int16_t>((frame * 37 + channel * 1000) % 20000 - 10000); }

struct WavCase {
    int channels;
    int sampleRate;
    int frames;
};

TEST(AudioDecoderTest, DecodesWavWithExactLengthRateAndSamples) {
    // Covers mono and stereo at several rates, a file of a single frame and a full second of
    // stereo.
    const std::vector<WavCase> cases = {{1, 8000, 1000}, {2, 44100, 4410}, {1, 22050, 1}, {2, 48000, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch, " + std::to_string(c.sampleRate) + " Hz, " +
                     std::to_string(c.frames) + " frames");
        const std::string path = tempPath(std::to_string(c.channels) + "_" + std::to_string(c.sampleRate) + ".wav");
        test::writeFile(path, makeWav(c.channels, c.sampleRate, c.frames, rampSample));
        std::string error;
        const auto pcm = decodeAudioFile(path, &error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->sampleRate, c.sampleRate);
        EXPECT_EQ(pcm->frameCount(), c.frames);
        EXPECT_DOUBLE_EQ(pcm->lengthSeconds(), static_cast<double>(c.frames) / c.sampleRate);
        ASSERT_EQ(pcm->samples.size(), static_cast<size_t>(c.frames) * c.channels);
        // Samples about 50 frames spread over the file. The max keeps the step at 1 for short
        // files, where frames / 50 is 0 and the loop would never end.
        for (int f = 0; f < c.frames; f += std::max(1, c.frames / 50)) {
            for (int ch = 0; ch < c.channels; ++ch) {
                // Samples are interleaved floats, with 16-bit values divided by 32768. Frame 0 of
                // channel 1 is 1000 - 10000 = -9000, so about -0.275.
                EXPECT_FLOAT_EQ(pcm->samples[static_cast<size_t>(f) * c.channels + ch], rampSample(f, ch) / 32768.0f)
                    << "frame " << f << " channel " << ch;
            }
        }
        const auto probed = probeAudioLength(path, &error);
        ASSERT_TRUE(probed) << error;
        EXPECT_NEAR(*probed, static_cast<double>(c.frames) / c.sampleRate, 1e-9);
    }
}

TEST(AudioDecoderTest, DownmixesSurroundToStereo) {
    // 5.1 with sound only on the centre channel (third): a downmix puts it on both sides,
    // dropping channels would give silence.
    const int frames = 480;
    // Channels count from 0, so index 2 is the third. Its values start at 8000, about 0.24 as a
    // float.
    const auto wav = makeWav(6, 48000, frames, [](int f, int ch) { return ch == 2 ? 8000 + f : 0; });
    std::string error;
    const auto pcm = decodeAudioMemory(wav, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, 48000);
    ASSERT_EQ(pcm->frameCount(), frames);
    for (int f = 0; f < frames; f += 60) {
        const float left = pcm->samples[2 * f];
        const float right = pcm->samples[2 * f + 1];
        // The bound of 0.1 leaves room for the gain the downmix applies to the centre, while
        // silence still fails.
        EXPECT_GT(left, 0.1f) << "frame " << f;
        EXPECT_FLOAT_EQ(left, right) << "frame " << f;
    }
}

struct FixtureCase {
    std::string file;
    int channels;
    int sampleRate;
    int64_t frames;
};

// At their rates the counts come to 0.5, 0.25 and 2 seconds.
TEST(AudioDecoderTest, DecodesCompressedFixturesToTheirExactLength) {
    // Encoder padding is trimmed: the frame counts are those the fixtures were made with.
    const std::vector<FixtureCase> cases = {
        {"tone-mono-22050.ogg", 1, 22050, 11025},
        {"tone-stereo-44100.mp3", 2, 44100, 11025},
        {"flat-colours-64x48-10fps.mp4", 1, 8000, 16000},  // the sound track of a video
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto pcm = decodeAudioFile(fixture(c.file), &error);
        ASSERT_TRUE(pcm) << error;
        // A successful decode leaves the error text empty.
        EXPECT_EQ(error, "");
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->sampleRate, c.sampleRate);
        EXPECT_EQ(pcm->frameCount(), c.frames);
        EXPECT_DOUBLE_EQ(pcm->lengthSeconds(), static_cast<double>(c.frames) / c.sampleRate);
        float peak = 0;
        for (float s : pcm->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << "a sine tone decodes to sound, not silence";
    }
}

// Both ways in must give identical samples, compared exactly and without a tolerance.
TEST(AudioDecoderTest, MemoryDecodeMatchesFileDecode) {
    for (const std::string name : {"tone-mono-22050.ogg", "tone-stereo-44100.mp3"}) {
        SCOPED_TRACE(name);
        const auto fromFile = decodeAudioFile(fixture(name));
        std::string error;
        const auto fromMemory = decodeAudioMemory(test::readFile(fixture(name)), &error);
        ASSERT_TRUE(fromFile);
        ASSERT_TRUE(fromMemory) << error;
        EXPECT_EQ(fromMemory->channels, fromFile->channels);
        EXPECT_EQ(fromMemory->sampleRate, fromFile->sampleRate);
        EXPECT_EQ(fromMemory->samples, fromFile->samples);
    }
}

struct GarbageCase {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string error;
};

// Each kind of bad input has its own message: unrecognised content, no bytes at all, or a
// recognised format that isn't allowed. The picture belongs to the last kind, since its format is
// detected and then refused. The texts in brackets and the name png_pipe come from FFmpeg.
TEST(AudioDecoderTest, RejectsDataThatIsNotSound) {
    const std::string html = "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                             "<body><h1>Not Found</h1></body></html>\n";
    std::string text;
    for (int i = 0; i < 200; ++i) text += "garbage ";
    const auto png = test::readFile(fixture("rgba-4x3.png"));
    const auto wav = makeWav(1, 8000, 100, rampSample);
    // Keeps 36 of the 44 header bytes, which drops the data chunk's tag and size: the format is
    // described but no samples are announced.
    const std::vector<uint8_t> headerOnly(wav.begin(), wav.begin() + 44 - 8);
    const std::vector<GarbageCase> cases = {
        {"html page", bytesOf(html),
         "data in memory (" + std::to_string(html.size()) + " bytes): not a sound file (Invalid data found when processing input)"},
        {"plain text", bytesOf(text), "data in memory (1600 bytes): not a sound file (Invalid data found when processing input)"},
        {"empty", {}, "data in memory (0 bytes): empty"},
        {"picture", png,
         "data in memory (" + std::to_string(png.size()) +
             " bytes): not a sound file of an allowed format (its content is png_pipe)"},
        {"wav cut inside its header", headerOnly,
         "data in memory (36 bytes): not a sound file (Invalid data found when processing input)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(decodeAudioMemory(c.bytes, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(AudioDecoderTest, TruncatedSoundKeepsWhatArrived) {
    auto wav = makeWav(1, 8000, 1000, rampSample);
    // Mono 16-bit sound takes 2 bytes a frame, so 600 whole frames follow the 44-byte header. They
    // must be returned as a shorter sound, not rejected.
    wav.resize(44 + 2 * 600);  // the data chunk still claims 1000 frames
    std::string error;
    const auto pcm = decodeAudioMemory(wav, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->frameCount(), 600);
}

TEST(AudioDecoderTest, MissingFileIsAnError) {
    // Nothing is written to this path, so opening it fails.
    const std::string path = tempPath("missing.ogg");
    std::string error;
    EXPECT_FALSE(decodeAudioFile(path, &error));
    EXPECT_EQ(error, path + ": No such file or directory");
    // Cleared so that the next check sees the probe's own message and not the one left by the
    // decoder.
    error.clear();
    EXPECT_FALSE(probeAudioLength(path, &error));
    EXPECT_EQ(error, path + ": No such file or directory");
}

TEST(AudioDecoderTest, ProbesTheStatedLengthOfCompressedFiles) {
    std::string error;
    const auto ogg = probeAudioLength(fixture("tone-mono-22050.ogg"), &error);
    ASSERT_TRUE(ogg) << error;
    // 11025 frames at 22050 Hz are half a second.
    EXPECT_NEAR(*ogg, 0.5, 1e-6);
    // The container is a valid video without sound, so the probe fails for want of an audio
    // stream, not because the file can't be read.
    EXPECT_FALSE(probeAudioLength(fixture("silent-64x48-10fps.webm"), &error));
    EXPECT_EQ(error, fixture("silent-64x48-10fps.webm") + ": no audio stream");
}

}  // namespace
}  // namespace cb
