/*
 * Builds UI scenes in code, lays them out in an engine with a headless backend, renders them to
 * pixels and compares the result with stored pictures. The fixture supplies small builders for
 * panels, labels and buttons; two scene methods combine them, run the engine and return one
 * caption element. The picture tests ignore that caption, while the test of the comparison itself
 * hides it and expects a mismatch. Everything hangs off the canvas in root, so that must exist
 * before a scene is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/backends/ScreenshotCompare.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

// Whole screens rendered headless and compared with committed pictures: a broken layout,
// text, tint or fade shows up as a failure here. Regenerate the pictures after an intended
// change with COURSEBOOK_UPDATE_SCREENSHOTS=1 and look at them before committing.

namespace cb {
namespace {

constexpr Color kInk = Color::rgba8(33, 37, 41);
constexpr Color kPaper = Color::rgba8(250, 247, 240);
constexpr Color kBlue = Color::rgba8(41, 98, 160);

// A small landscape picture made in code: sky, a sun, a hill.
std::shared_ptr<Texture> landscape() {
    // Four bytes a pixel, row by row. The hill is painted after the sun and would cover it where
    // they meet, and alpha stays 255 throughout.
    const int w = 96, h = 72;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            bool sun = std::hypot(x - 70, y - 18) < 10;
            bool hill = y > 48 + 10 * std::sin(x / 15.0);
            uint8_t c[4] = {135, 190, 235, 255};
            if (sun) c[0] = 250, c[1] = 210, c[2] = 60;
            if (hill) c[0] = 80, c[1] = 160, c[2] = 70;
            std::copy(c, c + 4, p);
        }
    return std::make_shared<Texture>(w, h, std::move(px));
}

class ScreenshotTest : public ::testing::Test {
protected:
    static constexpr int W = 576, H = 360;  // the reference canvas at 0.4
    // Screen is static state that outlives a test, so it is reset before the size is set. The size
    // has to agree with the one given to the backend and to the renderer in shot, or layout and
    // picture would use different scales.
    void SetUp() override {
        Log::setStderr(false);
        Screen::reset();
        Screen::setSize(W, H);
        installUiSystems(engine);
        root = engine.scene().create("Canvas");
    }
    // The downcast holds because the engine below is constructed with a HeadlessBackend.
    HeadlessBackend& headless() { return static_cast<HeadlessBackend&>(engine.backend()); }

    Element* panel(Element* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color c) {
        Element* e = parent->addChild(name);
        e->place(anchor, pos, size);
        e->add<Image>()->color = c;
        return e;
    }
    // The text fills its parent less a margin of 20 units at the sides and 10 above and below, so
    // alignment works within that inner box.
    Text* label(Element* parent, const char* name, const std::string& s, int size, Color c, TextAnchor a,
                FontStyle style = FontStyle::Normal) {
        Element* e = parent->addChild(name);
        e->stretch({20, 10}, {-20, -10});
        auto* t = e->add<Text>();
        t->text = s;
        t->fontSize = size;
        t->color = c;
        t->alignment = a;
        t->fontStyle = style;
        return t;
    }
    // The position counts from the top centre of the parent, so y is negative going down. The
    // caption child is named "Text", and both scene methods look it up by that name.
    Button* button(Element* parent, const char* name, const std::string& caption, Vec2 pos, Vec2 size) {
        Element* e = panel(parent, name, {0.5f, 1}, pos, size, kBlue);
        auto* b = e->add<Button>();
        b->colors.highlightedColor = Color::rgba8(255, 200, 120);
        b->colors.disabledColor = Color::rgba8(160, 160, 160, 128);
        // With no fade time a state's tint applies at once, so the picture doesn't depend on how
        // many frames have run since the state changed.
        b->colors.fadeDuration = 0;
        label(e, "Text", caption, 34, Color::white(), TextAnchor::MiddleCenter);
        return b;
    }
    Element* lessonStep();
    Element* unitList();
    RgbaImage shot() { return test::renderOrFail(engine.scene(), W, H); }

    // The first argument is the frame rate: the fade test relies on 60 frames making one second.
    Engine engine{std::make_unique<HeadlessBackend>(60, W, H)};
    Element* root = nullptr;
};

// A lesson step: title bar, a card with a picture and text, a Next button. Returns the
// button's caption.
Element* ScreenshotTest::lessonStep() {
    Element* back = root->addChild("Background");
    back->stretch();
    back->add<Image>()->color = kPaper;
    Element* bar = panel(root, "TitleBar", {0.5f, 1}, {0, -60}, {1440, 120}, kBlue);
    // Anchoring to both top corners with a width delta of 0 makes the bar as wide as the canvas,
    // in place of the fixed 1440 passed to panel. The height stays 120.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->sizeDelta = {0, 120};
    label(bar, "HeaderTextObject", "Farm animals", 56, Color::white(), TextAnchor::MiddleCenter, FontStyle::Bold);

    Element* card = panel(root, "Card", {0.5f, 0.5f}, {0, 10}, {1300, 600}, Color::white());
    auto* outline = card->add<Outline>();
    outline->effectColor = Color::rgba8(0, 0, 0, 60);
    outline->effectDistance = {6, -6};
    Element* pic = card->addChild("StepImage");
    // The box is 560 by 420, which is 4:3 like the 96 by 72 picture, so preserving the aspect
    // leaves no empty strips.
    pic->place({0, 0.5f}, {40, 0}, {560, 420}, {0, 0.5f});
    auto* img = pic->add<Image>();
    img->sprite = std::make_shared<Sprite>(landscape());
    img->preserveAspect = true;
    Element* body = card->addChild("SubText");
    body->stretch({0, 40}, {-40, -40});
    // Moves the left edge to 47% of the card: 0.47 * 1300 = 611, just right of the picture, which
    // ends at 40 + 560 = 600.
    body->anchorMin = {0.47f, 0};
    auto* t = body->add<Text>();
    t->text = "The cow lives on the farm. It eats grass all day and gives us milk.\nWhat does the cow eat?";
    t->fontSize = 44;
    t->color = kInk;
    t->alignment = TextAnchor::UpperLeft;
    Button* next = button(root, "NextButton", "Next \xe2\x86\x92", {560, -830}, {240, 90});
    engine.frame();
    return next->element()->find("Text");
}

TEST_F(ScreenshotTest, LessonStepWithHeaderTextAndPicture) {
    lessonStep();
    // An empty string means a match; otherwise the returned text becomes the failure message.
    EXPECT_EQ(test::matchReference(shot(), "lesson-step"), "");
}

// The unit list: six unit buttons in a scroll view with a scroll bar, the second under the
// pointer, the fourth disabled. Returns the third unit's caption.
Element* ScreenshotTest::unitList() {
    Element* back = root->addChild("Background");
    back->stretch();
    back->add<Image>()->color = kPaper;
    Element* header = root->addChild("Header");
    header->place({0.5f, 1}, {0, -70}, {1440, 100});
    label(header, "Title", "Units", 60, kInk, TextAnchor::MiddleCenter, FontStyle::Bold);

    Element* view = panel(root, "ScrollView", {0.5f, 0.5f}, {0, -60}, {900, 700}, Color::rgba8(230, 226, 215));
    auto* scroll = view->add<ScrollRect>();
    Element* viewport = view->addChild("Viewport");
    viewport->stretch({10, 10}, {-50, -10});
    viewport->add<RectMask2D>();
    Element* content = viewport->addChild("Content");
    // The content is tied to the top edge of the viewport and pivots there, so at position 0 the
    // list shows its start. Its height of 780 exceeds the viewport's 700 - 20 = 680, which gives
    // the view something to scroll.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 6 * 130};
    content->anchoredPosition = {0, 0};
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    const char* names[] = {"Welcome", "My Family", "Farm animals", "Letters A to J", "Questions", "Edge cases"};
    std::vector<Button*> buttons;
    // Each row takes 130 units, 110 of them button. The sixth spans 665 to 775 below the top, so
    // the mask cuts it at 680 and the picture covers clipping too.
    for (int i = 0; i < 6; ++i)
        buttons.push_back(button(content, ("Unit" + std::to_string(i + 1)).c_str(),
                                 std::to_string(i + 1) + ". " + names[i], {0, -70.f - 130.f * i}, {760, 110}));
    buttons[3]->interactable = false;

    Element* bar = panel(view, "Scrollbar", {1, 0.5f}, {-25, 0}, {30, 680}, Color::rgba8(200, 195, 185));
    Element* handle = panel(bar, "Handle", {0.5f, 0.5f}, {0, 0}, {30, 100}, Color::rgba8(120, 115, 105));
    // Replaces the size given to panel, so the handle fills the bar until the scrollbar positions
    // it.
    handle->stretch();
    auto* scrollbar = bar->add<Scrollbar>();
    scrollbar->handleRect = handle;
    scrollbar->direction = Scrollbar::Direction::BottomToTop;
    scroll->verticalScrollbar = scrollbar;

    // The pointer rests on the second unit: highlighted.
    Vec2 over = buttons[1]->element()->worldRect().center();
    headless().input().position = over;
    for (int i = 0; i < 3; ++i) engine.frame();
    // Checking the states before the picture tells a wrong state apart from wrong drawing.
    EXPECT_EQ(buttons[1]->currentSelectionState(), SelectionState::Highlighted);
    EXPECT_EQ(buttons[3]->currentSelectionState(), SelectionState::Disabled);
    return buttons[2]->element()->find("Text");
}

TEST_F(ScreenshotTest, UnitListWithButtonStatesInAScrollView) {
    unitList();
    EXPECT_EQ(test::matchReference(shot(), "unit-list"), "");
}

// Guards against a comparison so tolerant that it would accept a screen with text missing.
TEST_F(ScreenshotTest, AMissingCaptionFailsTheComparison) {
    struct Case {
        const char* reference;
        std::function<Element*()> build;  // the scene; gives the caption to take away
    } cases[] = {{"lesson-step", [this] { return lessonStep(); }}, {"unit-list", [this] { return unitList(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // The canvas from SetUp or from the previous case goes first, or two screens would be
        // drawn on top of each other. The builders attach to root, so it must point to the new
        // canvas before build is called.
        root->destroy();
        engine.scene().collectGarbage();
        root = engine.scene().create("Canvas");
        Element* caption = c.build();
        ASSERT_TRUE(caption);
        std::string error;
        auto reference = test::loadReference(c.reference, &error);
        ASSERT_TRUE(reference) << error;
        // The intact scene has to match first; only then can the later mismatch be put down to the
        // hidden caption.
        test::ScreenshotComparison same = test::compareImages(shot(), *reference);
        EXPECT_TRUE(same.matches) << same.describe();
        caption->SetActive(false);
        test::ScreenshotComparison missing = test::compareImages(shot(), *reference);
        // Equal sizes show that the mismatch comes from the pixels and not from differing
        // dimensions.
        EXPECT_TRUE(missing.sameSize);
        EXPECT_FALSE(missing.matches) << missing.describe();
    }
}

TEST_F(ScreenshotTest, AnElementFadedInHalfWay) {
    Element* back = root->addChild("Background");
    back->stretch();
    back->add<Image>()->color = Color::white();
    Element* left = panel(root, "FadingIn", {0.5f, 0.5f}, {-360, 0}, {560, 560}, kBlue);
    auto* fading = left->get<Image>();
    fading->setAlpha(0);
    label(left, "Label", "fading in", 60, Color::white(), TextAnchor::MiddleCenter);
    Element* right = panel(root, "Steady", {0.5f, 0.5f}, {360, 0}, {560, 560}, kBlue);
    label(right, "Label", "steady", 60, Color::white(), TextAnchor::MiddleCenter);
    // This frame runs before the fade starts, so it doesn't count towards the 30 below.
    engine.frame();
    // One second in scaled time, stopped half way: 30 frames at 60 a second.
    fading->CrossFadeAlpha(1, 1, false);
    for (int i = 0; i < 30; ++i) engine.frame();
    // If the fade isn't at one half, the pixel checks below mean nothing, so the test stops here.
    ASSERT_NEAR(fading->alpha(), 0.5f, 1e-4f);
    RgbaImage img = shot();
    // Half of the blue over white, beside the full blue.
    auto px = [&](int x, int y) { return &img.pixels[(size_t(y) * W + x) * 4]; };
    // The panel centres lie 360 * 0.4 = 144 pixels either side of the middle. Going 60 pixels down
    // stays inside the panel, whose half height is 112, but clears the label. Red should be (41 +
    // 255) / 2 = 148 and blue 207, with 2 steps allowed for rounding.
    EXPECT_NEAR(px(W / 2 - 144, H / 2 + 60)[0], (41 + 255) / 2, 2);
    EXPECT_NEAR(px(W / 2 - 144, H / 2 + 60)[2], (160 + 255) / 2, 2);
    EXPECT_EQ(px(W / 2 + 144, H / 2 + 60)[0], 41);
    EXPECT_EQ(test::matchReference(img, "fade-half"), "");
}

}  // namespace
}  // namespace cb
