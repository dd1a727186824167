/*
 * These tests check an audio source one engine frame at a time: what Play, Pause, Stop and a clip
 * change do to its state and sample position. The fixture builds an engine on a headless backend
 * and puts one source in its scene. Each test then gives the source a silent clip, calls Play and
 * steps frames, so the expected positions come from the clip's rate divided by 60. The last test
 * swaps in an output that owns the clock; there, stepping frames must leave the position alone,
 * and mixing moves it instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "platform/scene/Engine.h"

using namespace cb;

namespace {

// The sample count is rounded to the nearest whole frame before it is multiplied by the channels,
// so the buffer holds complete frames whatever the product of seconds and rate.
std::shared_ptr<AudioClip> silentClip(double seconds, int rate, int channels = 1) {
    PcmAudio pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    pcm.samples.assign(size_t(std::llround(seconds * rate)) * size_t(channels), 0.f);
    return AudioClip::fromPcm("test/clip", std::move(pcm));
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        // PlayLoadsUnloadedData... expects an empty log at its end, so lines left by earlier tests
        // must go first.
        Log::clear();
        installMediaSystems(engine);
        source = engine.scene().create("Speaker")->add<AudioSource>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    Engine engine{std::make_unique<HeadlessBackend>(60)};
    // Points into the engine's scene and is set in SetUp; the fixture does not delete it.
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, InstallingTwiceAddsOneSystem) {
    // The pointer is compared as well as the count, so replacing the system with a new one would
    // fail too.
    auto* first = engine.system<MediaSystem>();
    installMediaSystems(engine);
    EXPECT_EQ(engine.system<MediaSystem>(), first);
    EXPECT_EQ(engine.systemCount<MediaSystem>(), 1u);
}

// Time scale 0 (a paused game) does not hold sounds back: they run on unscaled time.
TEST_F(AudioSourceTest, PlayingSourceMovesByUnscaledTimeAndStopsExactlyAtTheEnd) {
    Time::setTimeScale(0);
    source->setClip(silentClip(0.5, 44100));  // 22050 samples, 735 a frame: ends in frame 30
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_EQ(source->timeSamples(), 735);
    // 29 frames have now run, which is 21315 of the 22050 samples. The next frame lands exactly on
    // the end, where the source stops and its position goes back to 0.
    frames(28);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 29 * 735);
    EXPECT_DOUBLE_EQ(source->time(), 29 * 735 / 44100.0);
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
}

TEST_F(AudioSourceTest, PositionsStayTrueToTheSampleAtRatesThatDoNotDivideTheFrame) {
    source->setClip(silentClip(2.0, 22050));  // 367.5 samples a frame
    source->Play();
    std::vector<int64_t> got;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        got.push_back(source->timeSamples());
    }
    // The exact positions are 367.5, 735, 1102.5 and 1470, and the reported ones drop the
    // fraction. A source that lost the half sample on each frame would report 734 after the
    // second.
    EXPECT_EQ(got, (std::vector<int64_t>{367, 735, 1102, 1470}));
    // With the four frames above this makes 60, one full second, so the position must equal the
    // rate with no drift.
    frames(56);
    EXPECT_EQ(source->timeSamples(), 22050);
    EXPECT_DOUBLE_EQ(source->time(), 1.0);
}

TEST_F(AudioSourceTest, LoopingSourceWrapsAroundAtTheEnd) {
    source->setClip(silentClip(0.1, 44100));  // 4410 samples: six frames
    source->setLoop(true);
    source->Play();
    frames(6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
    frames(1);
    EXPECT_EQ(source->timeSamples(), 735);
    // Looping is turned off at sample 735 of the second round. Five more frames reach 4410, and
    // this time the end stops the source.
    source->setLoop(false);
    frames(5);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TimeIsSettableAndClampedToTheClip) {
    source->setClip(silentClip(1.0, 8000));
    struct Case {
        double set;
        int64_t samples;
    };
    // Times round to the nearest sample: 0.00006 s is 0.48 of a sample and gives 0, while
    // 0.0000625 s is 0.5 and gives 1. The upper bound is the clip's length, 8000, not its last
    // sample, 7999.
    for (auto c : std::vector<Case>{{0.25, 2000}, {-1, 0}, {1.0, 8000}, {99, 8000}, {0.00006, 0}, {0.0000625, 1}}) {
        source->setTime(c.set);
        EXPECT_EQ(source->timeSamples(), c.samples) << c.set;
    }
    source->setTimeSamples(-5);
    EXPECT_EQ(source->timeSamples(), 0);
    source->setTimeSamples(123456);
    EXPECT_EQ(source->timeSamples(), 8000);
    source->setTime(0.5);
    EXPECT_DOUBLE_EQ(source->time(), 0.5);
    // Set while playing, it moves on from there.
    source->Play();
    frames(3);
    // Three frames at 8000 Hz are 3 * 133.33 = 400 samples, counted from the 4000 set above.
    EXPECT_EQ(source->timeSamples(), 4000 + 400);
    // Without a clip there is no position to set.
    source->setClip(nullptr);
    source->setTime(0.5);
    EXPECT_EQ(source->time(), 0.0);
}

TEST_F(AudioSourceTest, PauseKeepsThePlaceStopRewindsPlayStartsOver) {
    source->setClip(silentClip(2.0, 6000));  // 100 samples a frame
    source->Play();
    frames(5);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    frames(5);
    EXPECT_EQ(source->timeSamples(), 500);
    source->UnPause();
    frames(1);
    EXPECT_EQ(source->timeSamples(), 600);
    // Play on a playing source starts it over.
    source->Play();
    // Read before another frame runs: Play itself rewinds, not the next update.
    EXPECT_EQ(source->timeSamples(), 0);
    frames(2);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
    // Stopped, a position set before Play is where it starts (resume after a pause).
    source->setTime(1.5);
    source->Play();
    frames(1);
    // 1.5 s at 6000 Hz is sample 9000, and one frame adds 100.
    EXPECT_EQ(source->timeSamples(), 9100);
}

TEST_F(AudioSourceTest, SettingAClipStopsAndRewindsEvenTheSameOne) {
    auto clip = silentClip(1.0, 6000);
    source->setClip(clip);
    source->Play();
    frames(3);
    source->setClip(clip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
    EXPECT_EQ(source->clip(), clip);
}

TEST_F(AudioSourceTest, PlayLoadsUnloadedDataAndIgnoresClipsThatCannotPlay) {
    auto clip = silentClip(1.0, 6000);
    clip->UnloadAudioData();
    source->setClip(clip);
    source->Play();
    // Play had to load the data again, because the clip was unloaded before the source got it.
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_TRUE(source->isPlaying());

    source->setClip(AudioClip::failed("http://x/y.mp3", "HTTP/1.1 404 Not Found"));
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->setClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // Playing a failed clip or no clip at all is quiet: neither leaves a line in the log.
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(AudioSourceTest, UnloadingThePlayingClipSilencesTheSource) {
    auto clip = silentClip(1.0, 6000);
    source->setClip(clip);
    source->Play();
    frames(2);
    clip->UnloadAudioData();
    // The state is read after one more frame, so the source is given an update in which to notice
    // that its data has gone.
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
}

TEST_F(AudioSourceTest, HidingTheElementStopsTheSource) {
    source->setClip(silentClip(1.0, 6000));
    source->Play();
    frames(2);
    source->go().SetActive(false);
    // No frame runs in between, so hiding must stop the source at once.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
}

TEST_F(AudioSourceTest, ACloneTakesClipAndSettingsNotThePlayingState) {
    auto clip = silentClip(1.0, 6000);
    source->setClip(clip);
    source->setLoop(true);
    source->setVolume(0.25f);
    source->Play();
    frames(1);
    Element* copy = source->go().clone();
    auto* other = copy->get<AudioSource>();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->clip(), clip);
    EXPECT_TRUE(other->loop());
    EXPECT_FLOAT_EQ(other->volume(), 0.25f);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(other->timeSamples(), 0);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, StateForTheDump) {
    source->setClip(silentClip(1.0, 6000));
    source->Play();
    frames(3);
    Json out = Json::object();
    source->writeState(out);
    EXPECT_EQ(out.find("clip")->str(), "test/clip");
    EXPECT_TRUE(out.find("isPlaying")->boolean());
    // Three frames of 100 samples are 300 of 6000 a second, which is 0.05 s.
    EXPECT_DOUBLE_EQ(out.find("time")->num(), 0.05);
    source->setClip(nullptr);
    Json empty = Json::object();
    source->writeState(empty);
    // Without a clip the key is still written, with a null value, so a reader can count on finding
    // it.
    EXPECT_TRUE(empty.find("clip")->isNull());
    EXPECT_FALSE(empty.find("isPlaying")->boolean());
}

// An output with a clock of its own (the desktop mixer) moves the voices; frames do not.
struct ClockedOutput : AudioOutput {
    bool ownsClock() const override { return true; }
    void voiceStarted(const std::shared_ptr<AudioVoice>& v) override { started.push_back(v); }
    void voiceStopped(const std::shared_ptr<AudioVoice>& v) override { stopped.push_back(v); }
    std::vector<std::shared_ptr<AudioVoice>> started, stopped;
};

TEST_F(AudioSourceTest, AnOutputThatOwnsTheClockMovesTheVoiceByWhatItMixes) {
    auto output = std::make_shared<ClockedOutput>();
    // The output is set before Play, so that the voice's start is reported to this one.
    engine.system<MediaSystem>()->setOutput(output);
    PcmAudio pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    for (int i = 0; i < 10; ++i) pcm.samples.push_back(float(i) / 10);
    source->setClip(AudioClip::fromPcm("ramp", pcm));
    source->setVolume(0.5f);
    source->Play();
    ASSERT_EQ(output->started.size(), 1u);
    EXPECT_EQ(output->started[0], source->voice());
    frames(3);
    EXPECT_EQ(source->timeSamples(), 0);

    // Same rate, stereo out: each sample, halved, on both channels.
    std::vector<float> out(8, 0.f);
    EXPECT_TRUE(source->voice()->mixInto(out.data(), 4, 2, 8000));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0.05f, 0.05f, 0.1f, 0.1f, 0.15f, 0.15f}));
    EXPECT_EQ(source->timeSamples(), 4);
    // Half the rate out: every other sample; the clip ends inside the buffer.
    std::vector<float> half(5, 0.f);
    // The position is 4 and each output frame now steps two clip samples, so samples 4, 6 and 8
    // are read: 0.4, 0.6 and 0.8, halved by the volume. The next would be 10, the clip's end, so
    // the rest stays 0. The call still returns true because it mixed something; the one after it
    // returns false.
    EXPECT_TRUE(source->voice()->mixInto(half.data(), 5, 1, 4000));
    EXPECT_EQ(half, (std::vector<float>{0.2f, 0.3f, 0.4f, 0, 0}));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->voice()->mixInto(half.data(), 5, 1, 4000));
    source->Play();
    source->Stop();
    // Two plays have ended by now, one by running out in the mix and one by Stop, yet just one
    // voiceStopped is expected.
    EXPECT_EQ(output->stopped.size(), 1u);
}

}  // namespace
