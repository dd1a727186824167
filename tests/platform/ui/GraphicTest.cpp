#include <gtest/gtest.h>

#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

using namespace cb;
using namespace cb::uitest;

namespace {

using GraphicTest = UiFixture;

// The lesson's fade-in: opacity to 0 at once, then to 1 over 4 s (pictures) or 1 s (text),
// in scaled time, at 60 frames a second.
TEST_F(GraphicTest, CrossFadeAlphaRunsInScaledTime) {
    struct Case {
        const char* name;
        Graphic* g;
        float duration;
    };
    auto* image = imageBox(root, "Picture", {100, 100}, {50, 50});
    auto* raw = box(root, "Video", {200, 100}, {50, 50})->add<RawImage>();
    auto* text = box(root, "Header", {300, 100}, {50, 50})->add<Text>();
    text->color = Color(1, 0, 0, 1);
    for (auto c : {Case{"image", image, 4}, Case{"raw image", raw, 4}, Case{"text", text, 1}}) {
        SCOPED_TRACE(c.name);
        Color before = c.g->color;
        c.g->setAlpha(0);
        c.g->CrossFadeAlpha(1, c.duration, false);
        int half = int(c.duration * 30);
        frames(half);
        EXPECT_NEAR(c.g->alpha(), 0.5f, 1e-4f);
        EXPECT_EQ(c.g->color, before);  // only the rendered opacity moves
        EXPECT_NEAR(c.g->renderColor().a, before.a * 0.5f, 1e-4f);
        // A time scale of 0 pauses it.
        Time::setTimeScale(0);
        frames(100);
        EXPECT_NEAR(c.g->alpha(), 0.5f, 1e-4f);
        Time::setTimeScale(1);
        frames(half - 1);
        EXPECT_LT(c.g->alpha(), 1.f);
        engine.frame();
        EXPECT_EQ(c.g->alpha(), 1.f);
        EXPECT_FALSE(c.g->isFadingAlpha());
    }
}

TEST_F(GraphicTest, CrossFadeAlphaEdges) {
    auto* image = imageBox(root, "Picture", {100, 100}, {50, 50});
    // From the current opacity, not from a fixed start.
    image->setAlpha(0.8f);
    image->CrossFadeAlpha(0, 2, false);
    frames(60);
    EXPECT_NEAR(image->alpha(), 0.4f, 1e-4f);
    // Duration 0: at once.
    image->CrossFadeAlpha(1, 0, false);
    EXPECT_EQ(image->alpha(), 1.f);
    EXPECT_FALSE(image->isFadingAlpha());
    // Ignoring the time scale, a paused game still fades.
    Time::setTimeScale(0);
    image->CrossFadeAlpha(0, 1, true);
    frames(30);
    EXPECT_NEAR(image->alpha(), 0.5f, 1e-4f);
    Time::setTimeScale(1);
    // A hidden element takes the target at once; hiding one mid-fade stops it there.
    image->element()->SetActive(false);
    EXPECT_FALSE(image->isFadingAlpha());
    EXPECT_NEAR(image->alpha(), 0.5f, 1e-4f);
    image->CrossFadeAlpha(1, 4, false);
    EXPECT_EQ(image->alpha(), 1.f);
}

}  // namespace
