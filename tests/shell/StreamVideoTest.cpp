// The start-up video scene: one wait, the end test, the way on to the menu.

#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RawImage.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ShellScenes.h"
#include "shell/StreamVideo.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

const std::vector<std::string> kEndLines = {"You Click On ClickOnVideo .............", "GoTo to main............."};

class StreamVideoTest : public ::testing::Test {
protected:
    void SetUp() override { registerAppScenes(); }

    // The scene as the app builds it, with its settings changed before the first frame.
    void start(const std::function<void(StreamVideo&)>& configure = {}) {
        t.load([configure](Scene& s) {
            buildIntroScene(s);
            if (configure) configure(*s.findComponent<StreamVideo>(true));
        }, "IntroTest");
        intro = t.scene().findComponent<StreamVideo>(true);
        player = intro->Video_Player.get();
        source = intro->Audio_Source.get();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(intro->Video_Port.get(), nullptr);
    }
    // Frames until the scene is no longer the start-up video (at most `limit`); how many ran.
    int framesUntilLeft(int limit) {
        int n = 0;
        while (t.scene().name() == "IntroTest" && n < limit) {
            t.runFrames(1);
            ++n;
        }
        return n;
    }

    test::TestEngine t;
    StreamVideo* intro = nullptr;
    VideoPlayer* player = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(StreamVideoTest, PlaysWithItsSoundAfterTheOneWaitAndOpensTheMenuAtItsEnd) {
    // 3 s at 10 frames a second, with a sound track.
    t.memory().addVideoClip("videos/intro.mp4", 30, 10, 320, 240, true);
    start();
    EXPECT_EQ(player->clip()->path, "videos/intro");
    EXPECT_TRUE(intro->LoadOtherSceneOnEnd);
    EXPECT_EQ(intro->OtherScene, "Main");

    // The player is prepared from the second frame, but the wait is taken all the same.
    t.runFrames(30);
    EXPECT_TRUE(player->isPrepared());
    EXPECT_FALSE(intro->videoIsStarted);
    EXPECT_FALSE(player->isPlaying());
    t.runSeconds(0.6);
    EXPECT_TRUE(intro->videoIsStarted);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(intro->Video_Port->texture, player->texture());
    EXPECT_NE(intro->Video_Port->texture, nullptr);

    // The first frame in which the player reports not playing is the end.
    const size_t mark = t.logMark();
    t.runSeconds(2.7);
    EXPECT_EQ(t.scene().name(), "IntroTest");
    EXPECT_TRUE(t.logSince(mark).empty());
    EXPECT_LE(framesUntilLeft(30), 30);
    EXPECT_EQ(t.scene().name(), "Main");
    t.runFrames(1);
    auto lines = t.logSince(mark);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), kEndLines);
    EXPECT_EQ(lines[2], "With name of the god");
}

TEST_F(StreamVideoTest, APackWithoutTheClipReachesTheMenuRightAfterTheWait) {
    start();
    EXPECT_EQ(player->clip(), nullptr);
    const size_t mark = t.logMark();
    t.runSeconds(1.0 - 1.0 / 60);
    EXPECT_EQ(t.scene().name(), "IntroTest");
    EXPECT_FALSE(intro->videoIsStarted);
    // The routine resumes after the updates of the frame that ends the wait; the next
    // frame's update sees a player that is not playing.
    EXPECT_LE(framesUntilLeft(4), 3);
    EXPECT_EQ(t.scene().name(), "Main");
    auto lines = t.logSince(mark);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), kEndLines);
}

TEST_F(StreamVideoTest, AVideoStillPreparingAfterTheWaitIsAskedToPlayAndItsFirstFrameNotPlayingIsTheEnd) {
    t.memory().addVideoClip("videos/intro.mp4", 30, 10, 320, 240, true);
    VideoPlayer::setPrepareDelay(2);
    start();
    const size_t mark = t.logMark();
    t.runSeconds(1.0 - 1.0 / 60);
    EXPECT_FALSE(intro->videoIsStarted);
    EXPECT_FALSE(player->isPrepared());
    // No second check: the routine goes on after the one wait; the player, still
    // preparing, reports not playing in the next frame.
    EXPECT_LE(framesUntilLeft(4), 3);
    EXPECT_EQ(t.scene().name(), "Main");
    auto lines = t.logSince(mark);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), kEndLines);
}

TEST_F(StreamVideoTest, WithLoadOtherSceneOnEndClearedTheEndStopsAndHidesTheVideoOnce) {
    t.memory().addVideoClip("videos/intro.mp4", 30, 10, 320, 240, true);
    start([](StreamVideo& v) { v.LoadOtherSceneOnEnd = false; });
    const size_t mark = t.logMark();
    t.runSeconds(4.2);
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"You Click On ClickOnVideo ............."});
    EXPECT_FALSE(intro->Video_Port->go().activeSelf());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(source->isPlaying());
    // The video stays ended, but its end is handled once.
    EXPECT_TRUE(intro->ISEndVedio());
    t.runSeconds(2);
    EXPECT_EQ(t.logSince(mark).size(), 1u);
    EXPECT_EQ(t.scene().name(), "IntroTest");
}

TEST_F(StreamVideoTest, AClickOnTheVideoSkipsIt) {
    t.memory().addVideoClip("videos/intro.mp4", 30, 10, 320, 240, true);
    start();
    t.runSeconds(1.5);
    ASSERT_TRUE(player->isPlaying());
    const size_t mark = t.logMark();
    ASSERT_TRUE(t.clickButton(&intro->Video_Port->go()));
    EXPECT_EQ(t.scene().name(), "Main");
    auto lines = t.logSince(mark);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), kEndLines);
}

}  // namespace
