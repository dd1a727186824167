/*
 * These tests check which media bytes the decoders accept, and that refused input is turned away
 * by its content, its stated length or its decoded size. Most build a file in memory, wrap it in a
 * named stream and hand it to the sound or video decoder with limits that follow from the name.
 * The expected error text shows which check refused it. The nested-open tests add a real sound
 * file on disk and a kernel watch on its folder, to prove that a playlist which names that file
 * does not get it opened.
 */
#include "platform/media/MediaInput.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "platform/media/AudioDecoder.h"
#include "platform/media/TestFlac.h"
#include "platform/media/TestWav.h"
#include "platform/media/VideoDecoder.h"
#include "platform/resources/ByteStream.h"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::fixture;

// The name matters as much as the bytes: the decoders put it in their error messages, and the
// tests derive the allowed formats from its extension.
std::unique_ptr<ResourceStream> streamOf(std::vector<uint8_t> bytes, std::string name) {
    return std::make_unique<ByteStream>(std::move(bytes), std::move(name));
}

// Values run from -10000 to 9999, inside the 16-bit range, and the channels differ by an offset:
// frame 1 gives -9963 on channel 0 and -8963 on channel 1.
int16_t ramp(int frame, int channel) { return static_cast<int16_t>((frame * 37 + channel * 1000) % 20000 - 10000); }

// A sound beside the pack that a playlist inside it names in every way there is. The kernel
// tells whether anything opened it.
class NestedOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so two tests of this fixture do not delete each
        // other's files.
        dir = fs::path(::testing::TempDir()) /
              ("cb-nested-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir / "outside");
        outsideWav = (dir / "outside/x.wav").string();
        // Written before the watch exists, because writing opens the file too and would be
        // counted.
        test::writeFile(outsideWav, test::makeWav(1, 8000, 8000, ramp));
        // Non-blocking, so that a read on an empty queue fails at once. opensOutside relies on
        // that to end its loop.
        watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, (dir / "outside").c_str(), IN_OPEN), 0);
    }
    void TearDown() override {
        // TearDown also runs when SetUp has failed, and then there may be no descriptor to close.
        if (watch >= 0) ::close(watch);
        fs::remove_all(dir);
    }

    // How often a file beside the pack was opened since the last call.
    int opensOutside() {
        int opens = 0;
        // The events are read in place through a cast pointer, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[4096];
        while (true) {
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            // An empty queue ends the count. Everything read so far has been taken off the queue,
            // so the next call starts from zero.
            if (n <= 0) return opens;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) ++opens;
                // Events vary in size: a fixed header is followed by len bytes of padded file
                // name. Stepping by the header alone would land inside the name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    // Each pair holds the format name the error message must give, and the playlist text. The
    // sound is named by absolute path, by file address and by relative path, and once more in a
    // concat script.
    std::vector<std::pair<std::string, std::string>> playlists() const {
        auto hls = [](const std::string& target) {
            return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.0,\n" +
                   target + "\n#EXT-X-ENDLIST\n";
        };
        return {
            {"hls", hls(outsideWav)},
            {"hls", hls("file://" + outsideWav)},
            {"hls", hls("../outside/x.wav")},
            {"concat", "ffconcat version 1.0\nfile '" + outsideWav + "'\n"},
        };
    }
    fs::path dir;
    std::string outsideWav;
    int watch = -1;
};

TEST_F(NestedOpenTest, APlaylistUnderASoundOrVideoNameIsRefusedByItsContent) {
    for (const auto& [format, text] : playlists()) {
        SCOPED_TRACE(text);
        for (const std::string name : {"audio/n.wav", "audio/n.mp3", "audio/n.ogg", "audio/n.flac"}) {
            std::string error;
            EXPECT_FALSE(decodeAudio(streamOf(bytesOf(text), name), soundLimitsFor(name), &error));
            EXPECT_EQ(error, name + ": not a sound file of an allowed format (its content is " + format + ")");
        }
        // A download says nothing by its address: the content alone decides.
        std::string error;
        EXPECT_FALSE(decodeAudioMemory(bytesOf(text), &error));
        EXPECT_EQ(error, "data in memory (" + std::to_string(text.size()) +
                             " bytes): not a sound file of an allowed format (its content is " + format + ")");
        for (const std::string name : {"videos/v.mp4", "videos/v.webm"}) {
            EXPECT_FALSE(probeVideo(streamOf(bytesOf(text), name), &error));
            EXPECT_EQ(error, name + ": not a video file of an allowed format (its content is " + format + ")");
            VideoDecoder decoder;
            // The decoder takes a function that makes the stream, so each call hands it a fresh
            // copy of the bytes from the start.
            EXPECT_FALSE(decoder.open([&] { return streamOf(bytesOf(text), name); }, &error));
        }
        EXPECT_EQ(opensOutside(), 0);
    }
}

TEST_F(NestedOpenTest, EvenAPlaylistDemuxerLetThroughOpensNothingElse) {
    for (const auto& [format, text] : playlists()) {
        SCOPED_TRACE(text);
        SoundLimits limits;
        // The playlist's own format is allowed here, and so is wav, the format of the file it
        // names. The format check can then no longer be what stops it, which leaves the opening of
        // a second file as the thing under test.
        limits.formats = format + ",wav";
        // Named as if it sat in the pack beside the outside folder, for the relative name.
        const std::string name = (dir / "pack/n.m3u8").string();
        EXPECT_FALSE(decodeAudio(streamOf(bytesOf(text), name), limits));
        EXPECT_EQ(opensOutside(), 0) << "the sound beside the pack was opened";
    }
    // The watch sees an open: the file it names is a good sound, opened directly.
    EXPECT_TRUE(decodeAudioFile(outsideWav));
    EXPECT_EQ(opensOutside(), 1);
}

TEST(MediaInputTest, TheExtensionNamesTheOneFormatTheContentMustBe) {
    const auto wav = test::makeWav(1, 8000, 800, ramp);
    const auto flac = test::makeSilentFlac(1, 8000, 800, 800);
    const auto ogg = test::readFile(fixture("tone-mono-22050.ogg"));
    const auto mp3 = test::readFile(fixture("tone-stereo-44100.mp3"));
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string content;  // "" when it decodes
    };
    // The second row holds the same four contents, each under another one's extension: all are
    // valid sounds, refused only because name and content disagree. The last case shows that the
    // extension's case does not matter.
    const std::vector<Case> cases = {
        {"a.wav", wav, ""},         {"a.flac", flac, ""},      {"a.ogg", ogg, ""},       {"a.mp3", mp3, ""},
        {"a.mp3", wav, "wav"},      {"a.wav", flac, "flac"},   {"a.flac", ogg, "ogg"},   {"a.ogg", mp3, "mp3"},
        {"A.WAV", wav, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " holding " + (c.content.empty() ? "its own format" : c.content));
        std::string error;
        const auto pcm = decodeAudio(streamOf(c.bytes, c.name), soundLimitsFor(c.name), &error);
        if (c.content.empty()) {
            EXPECT_TRUE(pcm) << error;
        } else {
            EXPECT_FALSE(pcm);
            EXPECT_EQ(error, c.name + ": not a sound file of an allowed format (its content is " + c.content + ")");
        }
    }
    // Downloads: any of the four, told by the content.
    for (const auto* bytes : {&wav, &flac, &ogg, &mp3}) EXPECT_TRUE(decodeAudioMemory(*bytes));
    std::string error;
    EXPECT_FALSE(decodeAudioMemory(test::readFile(fixture("silent-64x48-10fps.webm")), &error));
    EXPECT_NE(error.find("(its content is matroska,webm)"), std::string::npos) << error;
}

TEST(MediaInputTest, ASoundStatedPastTheCapsIsRefusedBeforeDecoding) {
    struct Case {
        std::string what;
        int channels;
        int rate;
        int64_t statedFrames;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"two hours", 1, 8000, int64_t(2) * 3600 * 8000,
         "long.flac: it is longer than the cap of 30.0 minutes (it states 120.0 minutes)"},
        {"just past the cap", 1, 8000, int64_t(1801) * 8000,
         "long.flac: it is longer than the cap of 30.0 minutes (it states 30.0 minutes)"},
        {"twenty minutes at 192 kHz stereo", 2, 192000, int64_t(20) * 60 * 192000,
         "long.flac: decoded, it would pass the budget of 691 MB for a sound (192000 Hz, 2 channels, 20.0 minutes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One real second of sound: nothing is decoded, or this would not be refused.
        std::string error;
        // The third argument is the number of frames really encoded, one second's worth, and the
        // fourth the number the header claims.
        const auto bytes = test::makeSilentFlac(c.channels, c.rate, c.rate, c.statedFrames);
        EXPECT_FALSE(decodeAudio(streamOf(bytes, "long.flac"), soundLimitsFor("long.flac"), &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(decodeAudioMemory(bytes, &error));
        // The two messages differ only in how they name the input, so they are compared from the
        // first colon on.
        EXPECT_EQ(error.substr(error.find(':')), c.error.substr(c.error.find(':')));
    }
}

TEST(MediaInputTest, ASoundThatStatesNoLengthStopsAtTheCapsWhileDecoding) {
    // An hour of silence in a few kilobytes, stating no length.
    const auto hour = test::makeSilentFlac(1, 8000, int64_t(3600) * 8000, 0);
    // Guards the premise: the input is tiny, so its size in bytes gives no hint of what it decodes
    // to.
    ASSERT_LT(hour.size(), 20000u);
    std::string error;
    EXPECT_FALSE(decodeAudioMemory(hour, &error));
    // No "it states" part here, unlike in the test above, since the file states nothing.
    EXPECT_EQ(error, "data in memory (" + std::to_string(hour.size()) +
                         " bytes): it is longer than the cap of 30.0 minutes");
    // The byte budget, made small here: ten seconds of 8 kHz mono floats.
    SoundLimits limits = soundLimitsFor("a.flac");
    limits.maxDecodedBytes = 10 * 8000 * sizeof(float);
    EXPECT_FALSE(decodeAudio(streamOf(hour, "a.flac"), limits, &error));
    EXPECT_EQ(error, "a.flac: decoded, it passes the budget of 320000 bytes for a sound");
    // Nine seconds decode to 288000 bytes, under the 320000 allowed. Stating no length is thus no
    // reason for refusal in itself.
    const auto nine = test::makeSilentFlac(1, 8000, 9 * 8000, 0);
    const auto pcm = decodeAudio(streamOf(nine, "a.flac"), limits, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->frameCount(), 9 * 8000);
}

TEST(MediaInputTest, AVideoSoundTrackIsFittedIntoTheBudgetInsteadOfRefused) {
    // Two seconds of 44.1 kHz stereo under a budget for two seconds of 22.05 kHz mono.
    const auto wav = test::makeWav(2, 44100, 2 * 44100, ramp);
    SoundLimits limits;
    limits.formats = "wav";
    // This is 176400 bytes, while the sound decodes to 2 * 44100 * 2 * 4 = 705600, four times as
    // much. Mixing down to mono saves half and halving the rate the other half.
    limits.maxDecodedBytes = 2 * 22050 * sizeof(float);
    std::string error;
    EXPECT_FALSE(decodeAudio(streamOf(wav, "a.wav"), limits, &error));
    limits.fitToBudget = true;
    const auto pcm = decodeAudio(streamOf(wav, "a.wav"), limits, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_LE(pcm->sampleRate, 22050);
    // The lower bound keeps the fitting from giving up much more of the rate than the budget
    // demands.
    EXPECT_GE(pcm->sampleRate, 21000);
    // The fit must come from fewer channels and a lower rate, not from cutting the sound short.
    EXPECT_NEAR(pcm->lengthSeconds(), 2.0, 0.01);
    // The real limits of a video's track: the video's formats and length cap.
    const auto video = videoSoundTrackLimits("videos/a.mp4");
    EXPECT_EQ(video.formats, "mov,mp4");
    EXPECT_EQ(video.maxSeconds, kMaxVideoSeconds);
    EXPECT_TRUE(video.fitToBudget);
    EXPECT_EQ(videoSoundTrackLimits("b.MKV").formats, "matroska,webm");
    const auto track = decodeAudio(streamOf(test::readFile(fixture("flat-colours-64x48-10fps.mp4")), "v.mp4"),
                                   video, &error);
    ASSERT_TRUE(track) << error;
    EXPECT_NEAR(track->lengthSeconds(), 2.0, 0.2);
    // Under the sound formats the same file is refused.
    EXPECT_FALSE(decodeAudio(streamOf(test::readFile(fixture("flat-colours-64x48-10fps.mp4")), "v.wav"),
                             soundLimitsFor("v.wav"), &error));
}

// The WebM fixture with its stated duration (an 8-byte float of milliseconds) changed.
std::vector<uint8_t> webmStating(double milliseconds) {
    auto bytes = test::readFile(fixture("silent-64x48-10fps.webm"));
    // A match needs 11 bytes: two for the element's id, one for its size and up to eight for the
    // value. The bound keeps both the test and the write inside the buffer.
    for (size_t i = 0; i + 11 <= bytes.size(); ++i) {
        if (bytes[i] == 0x44 && bytes[i + 1] == 0x89 && (bytes[i + 2] == 0x88 || bytes[i + 2] == 0x84)) {
            if (bytes[i + 2] == 0x84) {
                float f = static_cast<float>(milliseconds);
                uint32_t v;
                std::memcpy(&v, &f, 4);
                // The file stores the number with its highest byte first, so the shifts run 24,
                // 16, 8, 0: 2000.0f becomes 44 FA 00 00.
                for (int b = 0; b < 4; ++b) bytes[i + 3 + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
            } else {
                uint64_t v;
                std::memcpy(&v, &milliseconds, 8);
                // The same order for the 8-byte form, with shifts from 56 down to 0.
                for (int b = 0; b < 8; ++b) bytes[i + 3 + b] = static_cast<uint8_t>(v >> (56 - 8 * b));
            }
            return bytes;
        }
    }
    // The function returns a value, so a fatal ASSERT can't be used in it. The failure is
    // recorded, and the unchanged bytes go back to the caller.
    ADD_FAILURE() << "the fixture states no duration";
    return bytes;
}

TEST(MediaInputTest, AVideoStatedPastItsLengthCapIsRefused) {
    std::string error;
    const auto fine = probeVideo(streamOf(webmStating(2000.0), "v.webm"), &error);
    ASSERT_TRUE(fine) << error;
    EXPECT_NEAR(fine->durationSeconds, 2.0, 1e-3);
    // Four hours are 240 minutes against a cap of 180. Only the stated number differs from the
    // file accepted above, so that number alone causes the refusal.
    EXPECT_FALSE(probeVideo(streamOf(webmStating(4 * 3600 * 1000.0), "v.webm"), &error));
    EXPECT_EQ(error, "v.webm: it is longer than the cap of 180 minutes for a video");
    // Under another video name its content is refused too.
    EXPECT_FALSE(probeVideo(streamOf(webmStating(2000.0), "v.mp4"), &error));
    EXPECT_EQ(error, "v.mp4: not a video file of an allowed format (its content is matroska,webm)");
}

TEST(MediaInputTest, FormatNamesMatchAnyNameOfADemuxer) {
    // The first argument is a demuxer's list of names and the second the allowed list; one name
    // common to both is enough.
    EXPECT_TRUE(detail::formatAllowed("mov,mp4,m4a,3gp,3g2,mj2", "mov,mp4"));
    EXPECT_TRUE(detail::formatAllowed("matroska,webm", "mov,mp4,matroska,webm"));
    EXPECT_FALSE(detail::formatAllowed("hls", "wav,ogg,mp3,flac"));
    // Names are compared whole, so "mp" does not let "mp3" in, and an empty list on either side
    // matches nothing.
    EXPECT_FALSE(detail::formatAllowed("mp3", "mp"));
    EXPECT_FALSE(detail::formatAllowed("", "wav"));
    EXPECT_FALSE(detail::formatAllowed("wav", ""));
}

}  // namespace
}  // namespace cb
