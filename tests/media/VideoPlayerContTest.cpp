#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/VideoPlayerCont.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "scenes/MediaControls.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string kUnload = "********************  -----  Unload Video_Clip";
const std::string kCantUnload = "********************  ----- Cant Unload Video_Clip";
const std::string kTry = "6666666666666666666666666666 TRY UNLOAD CLIP";
const std::string kTryDone = "6666666666666666666666666666 TRY UNLOAD CLIP DONE";
const std::string kEmpty = "***WARNING YOU TYR TO PLAY EMPTY VIDEO LIST****";

// The player with its controls, as the lesson scene builds it, on clips in memory: a (301
// frames at 10 fps, with sound), b and c (20 frames), mute (no sound).
class VideoPlayerContTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.memory().addVideoClip("videos/a.mp4", 301, 10.0, 64, 48, true);
        t.memory().addVideoClip("videos/b.mp4", 20, 10.0, 64, 48, true);
        t.memory().addVideoClip("videos/c.mp4", 20, 10.0, 64, 48, true);
        t.memory().addVideoClip("videos/mute.mp4", 20, 10.0, 64, 48, false);
    }
    void build(bool hideOnEnd = false) {
        t.load([this, hideOnEnd](Scene& s) {
            Element* c = s.create("VideoContanir");
            c->place({0.5f, 0.5f}, {0, 0}, {640, 330});
            v = buildVideoPlayer(c);
            v->hideOnEnd = hideOnEnd;
        });
        t.runFrames(1);
        vp = v->Video_Player.get();
        src = v->Audio_Source.get();
    }
    void during(std::function<void()> f) { t.duringNextFrame(std::move(f)); }
    void fill(std::vector<std::string> paths) {
        during([&] { v->FillPlayList(paths); });
    }
    test::TestEngine t;
    VideoPlayerCont* v = nullptr;
    VideoPlayer* vp = nullptr;
    AudioSource* src = nullptr;
};

}  // namespace

TEST_F(VideoPlayerContTest, AtStartNothingPlaysAndTheSliderWaitsForTheFirstClip) {
    build();
    EXPECT_FALSE(v->videoIsStarted);
    EXPECT_FALSE(v->videoIsPlaying);
    EXPECT_EQ(v->CurrentVedioID, 0);
    EXPECT_FALSE(v->Vid_Slider->interactable);
    EXPECT_EQ(v->Vid_Slider->value(), 0.f);
    EXPECT_EQ(v->Video_Port->go().parent()->name, "VideoPlayer");
    EXPECT_EQ(v->Video_Port->go().parent()->parent()->name, "VideoContanir");
    EXPECT_FALSE(v->hideOnEnd);
    size_t mark = t.logMark();
    during([&] { v->play(); });  // before any playlist: only the warning
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{kEmpty});
    EXPECT_TRUE(v->Vid_Slider->interactable);
    EXPECT_FALSE(v->videoIsStarted);
}

// The preparation waits one second, once, then hands the texture over and plays; a device
// slower than that is not waited for again: the player starts the clip when it can.
TEST_F(VideoPlayerContTest, TheOneSecondWaitComesOnceAlsoWhenPreparingTakesLonger) {
    struct Case {
        double prepareDelay;
        int playingFrom;  // frames after the fill at which the picture moves
    } cases[] = {{0, 60}, {1.5, 91}};  // prepared 90 frames of 1/60 s after the fill's frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prepareDelay);
        VideoPlayer::setPrepareDelay(c.prepareDelay);
        build();
        size_t mark = t.logMark();
        fill({"videos/a"});
        EXPECT_EQ(t.logSince(mark),
                  (std::vector<std::string>{"Video play list: 1 clips", kTry, kTryDone, kCantUnload}));
        t.runFrames(59);
        EXPECT_FALSE(v->videoIsStarted);  // 59 frames later: still waiting
        t.runFrames(1);
        EXPECT_TRUE(v->videoIsStarted);
        EXPECT_TRUE(v->videoIsPlaying);
        EXPECT_EQ(v->Video_Port->texture, vp->texture());
        int frames = 60;
        while (!vp->isPlaying() && frames < 200) {
            t.runFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.playingFrom);
        EXPECT_TRUE(src->isPlaying());  // with its sound
        EXPECT_EQ(src->clip(), v->Video_Clip->audioTrack());
        if (c.prepareDelay > 0) EXPECT_EQ(v->Video_Port->texture, nullptr);  // handed over before it was made
    }
}

TEST_F(VideoPlayerContTest, TheClipButtonsForOneAndThreePaths) {
    build();
    fill({"videos/a"});
    EXPECT_FALSE(v->nextBoutn->interactable);
    EXPECT_FALSE(v->prevBoutn->interactable);
    during([&] { v->NextVideoClip(); });
    EXPECT_EQ(v->CurrentVedioID, 0);

    fill({"videos/a", "videos/b", "videos/c"});
    struct Step {
        bool prev, next;
        const char* clip;
    } steps[] = {{false, true, "videos/a"}, {true, true, "videos/b"}, {true, false, "videos/c"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v->CurrentVedioID, i);
        EXPECT_EQ(v->prevBoutn->interactable, steps[i].prev);
        EXPECT_EQ(v->nextBoutn->interactable, steps[i].next);
        EXPECT_EQ(v->Video_Clip->path, steps[i].clip);
        if (i < 2) {
            size_t mark = t.logMark();
            EXPECT_TRUE(t.clickButton(&v->nextBoutn->go()));
            EXPECT_TRUE(contains(t.logSince(mark), kUnload));
        }
    }
    during([&] { v->NextVideoClip(); });
    EXPECT_EQ(v->CurrentVedioID, 2);
    EXPECT_TRUE(t.clickButton(&v->prevBoutn->go()));
    EXPECT_EQ(v->CurrentVedioID, 1);
    EXPECT_EQ(v->Video_Clip->path, "videos/b");
}

TEST_F(VideoPlayerContTest, StopThenPlayPlaysTheSameClipWithoutReloading) {
    build();
    fill({"videos/a"});
    t.runFrames(90);
    ASSERT_TRUE(vp->isPlaying());
    auto clip = v->Video_Clip;
    EXPECT_TRUE(t.clickButton(t.scene().find("VideoStopButton")));
    EXPECT_FALSE(vp->isPlaying());
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(v->Vid_Slider->value(), 0.f);
    EXPECT_TRUE(v->videoIsStarted);
    size_t mark = t.logMark();
    EXPECT_TRUE(t.clickButton(t.scene().find("VideoPlayButton")));
    t.runFrames(2);
    EXPECT_TRUE(vp->isPlaying());
    EXPECT_EQ(v->Video_Clip, clip);
    EXPECT_TRUE(t.logSince(mark).empty());  // no unloading, no warning
    EXPECT_LE(vp->frame(), 1);               // from the start
}

// Play while the clip is still being prepared loads and prepares it over; stop during the
// wait ends it, so a clip left in its first second never starts later unseen and unheard.
TEST_F(VideoPlayerContTest, PlayWhilePreparingStartsOverAndStopEndsTheWait) {
    build();
    fill({"videos/a"});
    t.runFrames(30);
    size_t mark = t.logMark();
    during([&] { v->play(); });
    auto lines = t.logSince(mark);
    EXPECT_EQ(lines, (std::vector<std::string>{kTry, kTryDone, kUnload}));
    t.runFrames(40);  // 70 frames from the fill, 40 from the play
    EXPECT_FALSE(v->videoIsStarted);
    t.runFrames(20);
    EXPECT_TRUE(v->videoIsStarted);

    fill({"videos/b"});
    t.runFrames(30);
    during([&] { v->stop(); });
    t.runFrames(120);
    EXPECT_FALSE(v->videoIsStarted);
    EXPECT_FALSE(vp->isPlaying());
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(VideoPlayerContTest, HideOnEndHidesTheDisplayAtTheEndAndOnPauseTheNextClipShowsIt) {
    build(true);
    fill({"videos/b", "videos/c"});
    t.runFrames(62);
    ASSERT_TRUE(vp->isPlaying());
    EXPECT_TRUE(v->Video_Port->go().activeSelf());
    during([&] { v->pause(); });
    t.runFrames(1);
    EXPECT_FALSE(v->Video_Port->go().activeSelf());  // paused counts as not playing
    EXPECT_TRUE(v->videoIsStarted);
    during([&] { v->NextVideoClip(); });
    t.runFrames(61);
    EXPECT_TRUE(v->Video_Port->go().activeSelf());  // shown again with the new texture
    EXPECT_TRUE(vp->isPlaying());
    t.runFrames(125);  // 2 s of clip, then the end
    EXPECT_FALSE(vp->isPlaying());
    EXPECT_FALSE(v->Video_Port->go().activeSelf());
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(VideoPlayerContTest, ReleasingTheSliderAtAHalfOf301FramesSeeksTo150) {
    build();
    fill({"videos/a"});
    t.runFrames(62);
    ASSERT_TRUE(vp->isPlaying());
    during([&] {
        v->DreagSlider();
        v->Vid_Slider->setValue(0.5f);
    });
    EXPECT_EQ(v->CurrentFrame_Culculate(), 150);
    t.runFrames(30);
    EXPECT_EQ(v->Vid_Slider->value(), 0.5f);  // held: the update leaves it
    EXPECT_LT(vp->frame(), 150);              // and nothing seeks while held
    during([&] { v->ReleaseSlider(); });
    EXPECT_EQ(vp->frame(), 150);
    EXPECT_FALSE(v->SlidrIsDraging);
    t.runFrames(10);
    EXPECT_NEAR(v->Vid_Slider->value(), float(vp->frame()) / 301.f, 1e-6f);
    EXPECT_NEAR(src->time(), vp->time(), 0.11);  // the sound went along
}

// The slider as the learner uses it: the press holds it (EventTrigger to DreagSlider), the
// release seeks (ReleaseSlider).
TEST_F(VideoPlayerContTest, PressingAndReleasingTheSliderHoldsAndSeeks) {
    build();
    fill({"videos/a"});
    t.runFrames(62);
    Rect r = v->Vid_Slider->go().worldRect();
    Vec2 at = Canvas::screenToReference({r.x + r.width * 0.75f, r.y + r.height / 2});
    t.press(at);
    EXPECT_TRUE(v->SlidrIsDraging);
    const float held = v->Vid_Slider->value();
    EXPECT_NEAR(held, 0.75f, 0.08f);
    t.runFrames(20);
    EXPECT_EQ(v->Vid_Slider->value(), held);
    t.release(at);
    EXPECT_FALSE(v->SlidrIsDraging);
    EXPECT_EQ(vp->frame(), int64_t(held * 301.f));  // seeked in the release's pointer step
}

TEST_F(VideoPlayerContTest, AnEmptyListStopsTheClipAndWarnsAShorterListStartsAtTheFirstClip) {
    build();
    fill({"videos/a", "videos/b", "videos/c"});
    during([&] { v->NextVideoClip(); });
    during([&] { v->NextVideoClip(); });
    t.runFrames(62);
    ASSERT_TRUE(vp->isPlaying());
    size_t mark = t.logMark();
    fill({});
    EXPECT_TRUE(contains(t.logSince(mark), kEmpty));
    EXPECT_FALSE(vp->isPlaying());
    EXPECT_EQ(v->Video_Clip->path, "videos/c");  // stays loaded
    EXPECT_TRUE(v->Vid_Slider->interactable);
    EXPECT_EQ(v->Vid_Slider->value(), 0.f);
    t.runFrames(90);
    EXPECT_FALSE(vp->isPlaying());

    fill({"videos/b"});  // CurrentVedioID 2 lies past it: clip 0
    EXPECT_EQ(v->CurrentVedioID, 0);
    EXPECT_EQ(v->Video_Clip->path, "videos/b");
}

TEST_F(VideoPlayerContTest, AMissingClipRunsTheWaitShowsNothingAndKeepsTheSliderAtZero) {
    build();
    fill({"videos/none"});
    EXPECT_EQ(v->Video_Clip, nullptr);
    t.runFrames(70);
    EXPECT_TRUE(v->videoIsStarted);
    EXPECT_FALSE(vp->isPlaying());
    EXPECT_EQ(v->Video_Port->texture, nullptr);
    EXPECT_EQ(v->currntFramPercenage(), 0.f);
    EXPECT_EQ(v->Vid_Slider->value(), 0.f);
    EXPECT_EQ(v->CurrentFrame_Culculate(), 0);
}

TEST_F(VideoPlayerContTest, LoopAndAClipWithoutSoundLeaveTheSourceAlone) {
    build();
    during([&] { v->EnableLoop(true); });
    fill({"videos/b"});
    t.runFrames(61 + 25);  // past the 2 s end: it loops
    EXPECT_TRUE(vp->isPlaying());
    EXPECT_TRUE(vp->isLooping);
    EXPECT_TRUE(v->IsLoop);
    fill({"videos/mute"});
    t.runFrames(62);
    EXPECT_TRUE(vp->isPlaying());
    EXPECT_FALSE(src->isPlaying());  // nothing else is played in its place
}

TEST_F(VideoPlayerContTest, JustTestPlaysVideos01) {
    t.memory().addVideoClip("videos/01.mp4", 40, 10.0);
    build();
    during([&] { v->Just_Test(); });
    EXPECT_EQ(v->Video_Clip->path, "videos/01");
    t.runFrames(61);
    EXPECT_TRUE(vp->isPlaying());
}
