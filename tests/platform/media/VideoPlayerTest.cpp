/*
 * Drives a VideoPlayer through whole engine frames on a headless backend at 60 fps and checks what
 * it shows, plays and reports. The in-memory clips have 20 frames at 10 fps, so six engine frames
 * make one video frame and 120 a full pass; most expected numbers follow from that. When a test
 * calls Play() between frames, the next frame prepares and starts the clip without moving it,
 * which is why counts are written as 1 + n. Listeners set up by the fixture record the engine
 * frame of each prepared and end event.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/TestWav.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/VideoPlayer.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"

using namespace cb;

namespace {

// Lets a test run code inside an engine frame, during Update, rather than between frames. With no
// function set it does nothing.
struct OnUpdate : ComponentOf<OnUpdate> {
    std::function<void()> f;
    void Update() override {
        if (f) f();
    }
};

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        // The log is shared by all tests, and some check that it is empty or holds exactly one
        // line, so earlier messages must go.
        Log::clear();
        installMediaSystems(engine);
        auto mem = std::make_shared<MemoryProvider>();
        // This clip has the sound track that the audio test uses; the mute one serves tests of the
        // picture's timing alone.
        mem->addVideoClip("videos/01.mp4", 20, 10.0, 64, 48, true);
        mem->addVideoClip("videos/mute.mp4", 20, 10.0, 32, 16, false);
        Resources::setProvider(mem);
        Element* e = engine.scene().create("Video");
        player = e->add<VideoPlayer>();
        speaker = e->add<AudioSource>();
        player->loopPointReached.AddListener([this](VideoPlayer*) { ends.push_back(Time::frameCount()); });
        player->prepareCompleted.AddListener([this](VideoPlayer*) { prepared.push_back(Time::frameCount()); });
    }
    // The provider, the decode switch and the prepare delay are static and outlive the engine, so
    // a value left here would change the tests that follow.
    void TearDown() override {
        Resources::setProvider(nullptr);
        VideoPlayer::setDecodePictures(false);
        VideoPlayer::setPrepareDelay(0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    Engine engine{std::make_unique<HeadlessBackend>(60)};
    VideoPlayer* player = nullptr;
    AudioSource* speaker = nullptr;
    std::vector<int64_t> ends, prepared;
};

TEST_F(VideoPlayerTest, PreparingTakesOneFrameAndMakesTheOutputTexture) {
    auto* probe = engine.scene().create("Probe")->add<OnUpdate>();
    std::vector<std::string> seen;
    // Prepare() is called inside frame 1, after that frame's chance to prepare, so frame 1 still
    // logs "not" and frame 2 is the first to log "prepared".
    probe->f = [&] {
        if (Time::frameCount() == 1) {
            player->setClip(Resources::LoadVideoClip("videos/01"));
            player->Prepare();
        }
        seen.push_back(std::to_string(Time::frameCount()) + (player->isPrepared() ? " prepared" : " not"));
    };
    frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 not", "2 prepared", "3 prepared"}));
    EXPECT_EQ(prepared, std::vector<int64_t>{2});
    ASSERT_TRUE(player->texture());
    EXPECT_EQ(player->texture()->width, 64);
    EXPECT_EQ(player->texture()->height, 48);
    // Preparing alone must not start the clip.
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
    EXPECT_EQ(player->frameCount(), 20);
    EXPECT_DOUBLE_EQ(player->frameRate(), 10.0);
}

// The slow-device knob: preparing lasts the delay, counted from the frame after Prepare(), in
// unscaled time; a Play asked for meanwhile starts the clip once it is prepared.
TEST_F(VideoPlayerTest, APrepareDelayHoldsPreparingThatLongThenPlaysWhatWasAskedFor) {
    // 1.5 s is 90 frames at 60 fps. Counted from frame 2, preparing ends in frame 92; if the delay
    // followed the halved time scale it would take 180 frames.
    VideoPlayer::setPrepareDelay(1.5);
    Time::setTimeScale(0.5f);  // the delay is device time, not game time
    auto* probe = engine.scene().create("Probe")->add<OnUpdate>();
    std::vector<int64_t> firstPlaying;
    probe->f = [&] {
        if (Time::frameCount() == 1) {
            player->setClip(Resources::LoadVideoClip("videos/01"));
            player->Prepare();
        }
        if (Time::frameCount() == 61) player->Play();  // a second later: still preparing
        if (player->isPlaying() && firstPlaying.empty()) firstPlaying.push_back(Time::frameCount());
    };
    frames(61);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    frames(30);  // frame 91: 89 frames after the first tick
    EXPECT_FALSE(player->isPrepared());
    EXPECT_TRUE(prepared.empty());
    frames(1);  // frame 92: 90 frames of 1/60 s = 1.5 s after frame 2
    EXPECT_TRUE(player->isPrepared());
    EXPECT_EQ(prepared, std::vector<int64_t>{92});
    // The probe sees the clip playing in the very frame that finishes preparing, so the waiting
    // Play costs no extra frame.
    EXPECT_EQ(firstPlaying, std::vector<int64_t>{92});
    EXPECT_DOUBLE_EQ(VideoPlayer::prepareDelay(), 1.5);
    // A negative delay is stored as 0.
    VideoPlayer::setPrepareDelay(-2);
    EXPECT_DOUBLE_EQ(VideoPlayer::prepareDelay(), 0);
}

TEST_F(VideoPlayerTest, PlayPreparesThenMovesByUnscaledTimeTimesFrameRate) {
    // At half scale, game time would need 12 engine frames for one video frame. The six below show
    // that the clip ignores the scale.
    Time::setTimeScale(0.5f);
    player->setClip(Resources::LoadVideoClip("videos/01"));
    player->Play();
    EXPECT_FALSE(player->isPlaying());
    frames(1);  // prepared and started; it moves from the next frame
    EXPECT_TRUE(player->isPrepared());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
    // Five frames are 5/60 s, or 0.83 of a video frame, which rounds down to 0.
    frames(5);
    EXPECT_EQ(player->frame(), 0);
    frames(1);  // 6 frames at 60 fps: one video frame at 10 fps
    EXPECT_EQ(player->frame(), 1);
    frames(60);
    // 66 moving frames in all: 66 / 60 s * 10 fps = 11.
    EXPECT_EQ(player->frame(), 11);
}

TEST_F(VideoPlayerTest, ReachingTheEndStopsOnTheLastFrameAndPlayStartsOver) {
    player->setClip(Resources::LoadVideoClip("videos/mute"));
    player->Play();
    // One frame to prepare and start, then 119 that move: 119 / 60 * 10 = 19.83, still frame 19.
    // The next one reaches 20, the end, in engine frame 121.
    frames(1 + 119);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 19);
    EXPECT_TRUE(ends.empty());
    frames(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->isPrepared());
    EXPECT_EQ(player->frame(), 19);
    EXPECT_EQ(ends, std::vector<int64_t>{121});
    // The end is reported once, not again for each frame the clip stands still.
    frames(10);
    EXPECT_EQ(ends.size(), 1u);
    // The clip is still prepared after its end, so Play() restarts it at once, with no engine
    // frame in between.
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
}

TEST_F(VideoPlayerTest, LoopingWrapsAndReportsEachLoopPoint) {
    player->setClip(Resources::LoadVideoClip("videos/mute"));
    player->isLooping = true;
    player->Play();
    // 120 moving frames bring the position to 20, which wraps to 0 without stopping.
    frames(1 + 120);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
    // The second wrap comes 120 frames after the first, in engine frame 241; the six frames left
    // over then show frame 1.
    frames(120 + 6);
    EXPECT_EQ(player->frame(), 1);
    EXPECT_EQ(ends, (std::vector<int64_t>{121, 241}));
}

TEST_F(VideoPlayerTest, SeekingPauseAndStop) {
    player->setClip(Resources::LoadVideoClip("videos/mute"));
    player->Play();
    frames(1);
    // Seeking clamps to 0..19, and frame() reports the result at once. 7 comes last because the
    // steps below count on from it: six frames later the clip shows 8.
    for (auto [set, want] : std::vector<std::pair<int64_t, int64_t>>{{15, 15}, {-3, 0}, {99, 19}, {7, 7}}) {
        player->setFrame(set);
        EXPECT_EQ(player->frame(), want) << set;
    }
    frames(6);
    EXPECT_EQ(player->frame(), 8);
    player->Pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->isPaused());
    // Two video frames' worth of time passes while paused. It must not be caught up: after Play(),
    // six engine frames lead to 9, not 11.
    frames(12);
    EXPECT_EQ(player->frame(), 8);
    player->Play();
    frames(6);
    EXPECT_EQ(player->frame(), 9);
    // Unlike Pause(), Stop() gives up the preparation and goes back to frame 0.
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(player->frame(), 0);
    frames(6);
    EXPECT_EQ(player->frame(), 0);
}

TEST_F(VideoPlayerTest, SoundTrackPlaysThroughTheTargetSourceInStep) {
    player->setClip(Resources::LoadVideoClip("videos/01"));
    player->SetTargetAudioSource(speaker);
    EXPECT_EQ(player->GetTargetAudioSource(), speaker);
    // The source was set without a track number, which fills track 0 only; track 1 stays without
    // one.
    EXPECT_EQ(player->GetTargetAudioSource(1), nullptr);
    player->Play();
    frames(1);
    ASSERT_TRUE(speaker->clip());
    EXPECT_EQ(speaker->clip(), player->clip()->audioTrack());
    EXPECT_TRUE(speaker->isPlaying());
    // 30 frames are 0.5 s, so the sound stands at 0.5 and the picture at frame 5.
    frames(30);
    EXPECT_DOUBLE_EQ(speaker->time(), 0.5);
    EXPECT_EQ(player->frame(), 5);
    // A Play on the source itself (a caller that starts both) starts it over: the picture's
    // clock pulls it back in the next frame.
    speaker->Play();
    frames(1);
    // Left alone, the restarted source would be only about 1/60 s in, while the picture is at
    // 31/60 s.
    EXPECT_NEAR(speaker->time(), player->time(), 1e-4);
    player->setFrame(12);
    // A seek moves the sound at once, with no engine frame needed: frame 12 at 10 fps is 1.2 s.
    EXPECT_DOUBLE_EQ(speaker->time(), 1.2);
    player->Pause();
    EXPECT_FALSE(speaker->isPlaying());
    player->Play();
    EXPECT_TRUE(speaker->isPlaying());
    player->Stop();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(speaker->timeSamples(), 0);
}

TEST_F(VideoPlayerTest, NoClipMeansNothingToPrepareAndNoMessage) {
    player->Prepare();
    player->Play();
    // These frames give a waiting request time to finish or to log something, so the checks cover
    // more than the moment of the calls.
    frames(3);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frameCount(), 0);
    EXPECT_EQ(player->texture(), nullptr);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(VideoPlayerTest, AFileNamedByUrlIsProbedWhenPrepared) {
    player->setUrl("file://" + test::fixture("silent-64x48-10fps.webm"));
    player->Prepare();
    frames(1);
    EXPECT_TRUE(player->isPrepared());
    EXPECT_EQ(player->frameCount(), 20);
    EXPECT_EQ(player->width(), 64);

    player->setUrl(test::fixture("no-such-video.mp4"));
    player->Prepare();
    frames(1);
    // The first file was prepared, so this also shows that its state does not survive the change
    // to a URL that fails.
    EXPECT_FALSE(player->isPrepared());
    ASSERT_EQ(Log::count(), 1u);
    // rfind() from position 0 compared with 0 means "starts with". Only the prefix is fixed; the
    // reason after it is left open.
    EXPECT_EQ(Log::line(0).rfind("VideoPlayer: cannot open " + test::fixture("no-such-video.mp4") + ": ", 0), 0u)
        << Log::line(0);
}

// The fixture's frame N is one flat colour: red 10 + 12 N, green 240 - 12 N, blue 128.
TEST_F(VideoPlayerTest, DecodedPicturesFollowTheShownFrame) {
    // The switch is static and applies to every player. TearDown turns it off again even when an
    // ASSERT ends the test early.
    VideoPlayer::setDecodePictures(true);
    player->setUrl(test::fixture("flat-colours-64x48-10fps.mp4"));
    player->Play();
    frames(1);
    auto tex = player->texture();
    ASSERT_TRUE(tex);
    auto centre = [&] {
        // Row 24, column 32 of a 64-pixel-wide picture: byte (24 * 64 + 32) * 4 = 6272. The same
        // texture object is read throughout, so new pictures must be written into it.
        size_t at = (size_t(24) * 64 + 32) * 4;
        return std::vector<int>{tex->pixels[at], tex->pixels[at + 1], tex->pixels[at + 2], tex->pixels[at + 3]};
    };
    auto near = [](std::vector<int> got, std::vector<int> want) {
        for (size_t i = 0; i < want.size(); ++i)
            if (std::abs(got[i] - want[i]) > 4) return false;
        return true;
    };
    // Has to come before the first centre() call, which indexes the pixels without a check.
    ASSERT_EQ(tex->pixels.size(), size_t(64 * 48 * 4));
    EXPECT_TRUE(near(centre(), {10, 240, 128, 255}));
    // Taken once frame 0 is in the texture, so the comparison at the end counts only later
    // pictures.
    uint64_t version = tex->version;
    frames(12);
    EXPECT_EQ(player->frame(), 2);
    EXPECT_TRUE(near(centre(), {34, 216, 128, 255}));
    // The new picture must be there as soon as setFrame() returns; no engine frame runs before the
    // check.
    player->setFrame(15);
    EXPECT_TRUE(near(centre(), {190, 60, 128, 255}));
    // One decode per frame shown (1, 2 and 15), not one per engine frame.
    EXPECT_EQ(tex->version, version + 3);
    VideoPlayer::setDecodePictures(false);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(VideoPlayerTest, ARoutineWaitsForPreparationThenPlays) {
    struct Controller : ComponentOf<Controller> {
        Ref<VideoPlayer> player;
        std::vector<std::string> log;
        Routine prepareThenPlay() {
            player->setClip(Resources::LoadVideoClip("videos/01"));
            player->Prepare();
            // Prepare() needs an engine frame, so the routine does take this wait. It starts
            // before frame 1, and one second at 60 fps brings it back in frame 60.
            if (!player->isPrepared()) co_await WaitForSeconds(1);
            log.push_back("prepared " + std::string(player->isPrepared() ? "yes" : "no") + " at " +
                          std::to_string(Time::frameCount()));
            player->Play();
        }
    };
    auto* c = player->go().add<Controller>();
    c->player = player;
    c->StartCoroutine(c->prepareThenPlay());
    // One frame more than the wait, so the clip is checked after the routine has resumed and
    // called Play().
    frames(61);
    EXPECT_EQ(c->log, std::vector<std::string>{"prepared yes at 60"});
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, HidingStopsItAndTheDumpShowsItsState) {
    player->setClip(Resources::LoadVideoClip("videos/01"));
    player->Play();
    // One frame to prepare and start, then 12 that move the clip to frame 2, the number expected
    // in the dump.
    frames(13);
    Json out = Json::object();
    player->writeState(out);
    EXPECT_EQ(out.find("clip")->str(), "videos/01");
    EXPECT_TRUE(out.find("isPrepared")->boolean());
    EXPECT_TRUE(out.find("isPlaying")->boolean());
    EXPECT_EQ(out.find("frame")->num(), 2);
    EXPECT_EQ(out.find("frameCount")->num(), 20);
    // Deactivating the object acts like Stop(), not Pause(): the preparation is lost too, and at
    // once.
    player->go().SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isPrepared());
}

}  // namespace
