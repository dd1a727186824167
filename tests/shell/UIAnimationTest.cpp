/*
 * Starts fades on elements and steps a headless engine frame by frame, comparing the opacity with
 * the share of the duration that has passed. At 60 frames a second, a text fade takes 60 frames
 * and a picture fade 240. Opacity in between is compared with a tolerance, while end values must
 * be exact and are read a frame or more after the fade is due to end.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/Trace.h"
#include "shell/UIAnimation.h"

using namespace cb;

namespace {

class UIAnimationTest : public ::testing::Test {
protected:
    // One frame runs before the log is cleared, so lines from setting up cannot reach the tests
    // that compare the log.
    void SetUp() override {
        Log::setStderr(false);
        installUiSystems(engine);
        root = engine.scene().create("Canvas");
        engine.frame();
        Log::clear();
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    Engine engine{std::make_unique<HeadlessBackend>(60)};
    Element* root = nullptr;
};

TEST_F(UIAnimationTest, PicturesFadeInOverFourSecondsTextsOverOne) {
    auto* img = root->addChild("Img")->add<Image>();
    auto* raw = root->addChild("Raw")->add<RawImage>();
    auto* txt = root->addChild("Txt")->add<Text>();
    // The explicit Graphic* list lets three different component types share one loop.
    for (Graphic* g : std::initializer_list<Graphic*>{img, raw, txt}) UIAnimation::FadeIn(&g->go());
    for (Graphic* g : std::initializer_list<Graphic*>{img, raw, txt}) EXPECT_EQ(g->alpha(), 0);
    runFrames(30);
    // After 30 frames, 0.5 s have passed: 0.5 / 1 for the text and 0.5 / 4 = 0.125 for the
    // pictures.
    EXPECT_NEAR(txt->alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(img->alpha(), 0.125f, 0.01f);
    EXPECT_NEAR(raw->alpha(), 0.125f, 0.01f);
    // Brings the total to 61 frames, just over a second; the image is then near 0.25, hence the
    // bound of 0.3.
    runFrames(31);
    EXPECT_EQ(txt->alpha(), 1);
    EXPECT_LT(img->alpha(), 0.3f);
    runFrames(180);
    EXPECT_EQ(img->alpha(), 1);
    EXPECT_EQ(raw->alpha(), 1);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(UIAnimationTest, AnImageWinsOverATextOnTheSameElement) {
    Element* e = root->addChild("Both");
    auto* txt = e->add<Text>();
    auto* img = e->add<Image>();
    UIAnimation::FadeIn(e);
    EXPECT_EQ(img->alpha(), 0);
    // Only the image is faded; the text on the same element keeps its full opacity.
    EXPECT_EQ(txt->alpha(), 1);
    runFrames(60);
    EXPECT_NEAR(img->alpha(), 0.25f, 0.01f);
}

TEST_F(UIAnimationTest, FadeInOnAVisibleElementStartsFromNothing) {
    auto* img = root->addChild("Img")->add<Image>();
    ASSERT_EQ(img->alpha(), 1);
    UIAnimation::FadeIn(&img->go());
    EXPECT_EQ(img->alpha(), 0);
    runFrames(120);
    EXPECT_NEAR(img->alpha(), 0.5f, 0.01f);
}

TEST_F(UIAnimationTest, FadeoutGoesFromTheCurrentOpacity) {
    auto* txt = root->addChild("Txt")->add<Text>();
    txt->setAlpha(0.5f);
    UIAnimation::Fadeout(&txt->go());
    EXPECT_EQ(txt->alpha(), 0.5f);
    runFrames(30);
    // Halfway from 0.5 to 0 is 0.25. A fade that began at full opacity would stand at 0.5 here.
    EXPECT_NEAR(txt->alpha(), 0.25f, 0.02f);
    runFrames(31);
    EXPECT_EQ(txt->alpha(), 0);
}

TEST_F(UIAnimationTest, PausedTimePausesTheFade) {
    auto* img = root->addChild("Img")->add<Image>();
    UIAnimation::FadeIn(&img->go());
    Time::setTimeScale(0);
    runFrames(60);
    EXPECT_EQ(img->alpha(), 0);
    Time::setTimeScale(1);
    // Only these 60 frames count, giving 60 / 240 = 0.25; had the paused ones counted too, it
    // would be 0.5.
    runFrames(60);
    EXPECT_NEAR(img->alpha(), 0.25f, 0.01f);
}

TEST_F(UIAnimationTest, AnElementWithoutDrawableIsReportedAndLeftAlone) {
    Element* e = root->addChild("Empty");
    UIAnimation::FadeIn(e);
    UIAnimation::Fadeout(e);
    // One report for each call, naming the element.
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{
                                "UIAnimation error: no Text, RawImage or Image component found on Empty",
                                "UIAnimation error: no Text, RawImage or Image component found on Empty"}));
    EXPECT_EQ(UIAnimation::AnimationDuraion, 4);
}

}  // namespace
