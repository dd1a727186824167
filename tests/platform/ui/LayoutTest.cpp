/*
 * Checks the rectangles that the aspect ratio fitter and the vertical layout group give to
 * elements. A test sets up sizes and options, runs a frame, since layout is applied there and not
 * when a property changes, and then compares world rectangles whose y grows upwards. The expected
 * numbers follow from the parent's rectangle, so moving or resizing a parent means working them
 * out again.
 */
#include <gtest/gtest.h>

#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "UiFixture.h"

using namespace cb;
using namespace cb::uitest;

namespace {

using LayoutTest = UiFixture;

struct FitCase {
    AspectRatioFitter::AspectMode mode;
    float ratio;
    Vec2 ownSize;   // the element's size before fitting
    Rect expected;  // world rectangle after; the parent spans x 200..600, y 300..500
};

TEST_F(LayoutTest, AspectRatioFitterModes) {
    using M = AspectRatioFitter::AspectMode;
    // WidthControlsHeight: 300 / 1.5 = 200 high. HeightControlsWidth: 100 x 2 = 200 wide.
    // FitInParent takes the largest size that stays inside 400 x 200: ratio 1 is held by the
    // height, 200 x 200, and ratio 4 by the width, 400 x 100. EnvelopeParent takes the smallest
    // size that covers it: 400 x 400 and 800 x 200, spilling over evenly on both sides.
    const FitCase cases[] = {
        {M::None, 2, {100, 100}, {350, 350, 100, 100}},
        {M::WidthControlsHeight, 1.5f, {300, 50}, {250, 300, 300, 200}},
        {M::HeightControlsWidth, 2, {50, 100}, {300, 350, 200, 100}},
        {M::FitInParent, 1, {10, 10}, {300, 300, 200, 200}},
        {M::FitInParent, 4, {10, 10}, {200, 350, 400, 100}},
        {M::EnvelopeParent, 1, {10, 10}, {200, 200, 400, 400}},
        {M::EnvelopeParent, 4, {10, 10}, {0, 300, 800, 200}},
    };
    auto* parent = box(root, "Parent", {400, 400}, {400, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(aspectModeName(c.mode)) + " " + std::to_string(c.ratio));
        // The position is relative to the parent's lower left corner, so (200, 100) is its middle,
        // world (400, 400).
        auto* e = box(parent, "Fitted", {200, 100}, c.ownSize);
        auto* fitter = e->add<AspectRatioFitter>();
        fitter->aspectMode = c.mode;
        fitter->aspectRatio = c.ratio;
        // Nothing has moved yet: setting the mode and ratio does not resize the element by itself.
        EXPECT_EQ(e->worldRect(), Rect(400 - c.ownSize.x / 2, 400 - c.ownSize.y / 2, c.ownSize.x, c.ownSize.y));
        engine.frame();  // applied in the layout step
        EXPECT_EQ(e->worldRect(), c.expected);
        e->destroy();
    }
}

TEST_F(LayoutTest, AspectRatioFitterFollowsItsParent) {
    auto* parent = box(root, "Parent", {400, 400}, {400, 200});
    auto* e = box(parent, "Page", {0, 0}, {1, 1});
    auto* fitter = e->add<AspectRatioFitter>();
    fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    fitter->aspectRatio = 0.5f;
    engine.frame();
    EXPECT_EQ(e->size(), Vec2(100, 200));
    // Only the parent changes here. The height is the limit both times: 200 x 0.5 = 100 wide
    // before, 600 x 0.5 = 300 wide after, which still fits in 400.
    parent->sizeDelta = {400, 600};
    engine.frame();
    EXPECT_EQ(e->size(), Vec2(300, 600));
}

// A 200 x 400 group spanning x 300..500, y 200..600, padding 10, spacing 5.
class VerticalLayoutTest : public UiFixture {
protected:
    VerticalLayoutTest() {
        groupElement = box(root, "List", {400, 400}, {200, 400});
        group = groupElement->add<VerticalLayoutGroup>();
        group->padding = {10, 10, 10, 10};
        group->spacing = 5;
        // The order of adding is the order from top to bottom. The position given here does not
        // matter, as the group places the items itself.
        for (const char* name : {"Item1", "Item2", "Item3"}) items.push_back(box(groupElement, name, {0, 0}, {100, 50}));
    }
    Element* groupElement;
    VerticalLayoutGroup* group;
    std::vector<Element*> items;
};

TEST_F(VerticalLayoutTest, ControlledAndExpandedChildrenShareTheHeight) {
    engine.frame();
    // Padding takes 20 and two gaps take 10, leaving 370 for three items, about 123.3 each. The
    // first one hangs from the padded top edge at y 590.
    float h = (400 - 20 - 10) / 3.f;
    expectRectNear(items[0]->worldRect(), Rect(310, 590 - h, 180, h));
    EXPECT_NEAR(items[1]->worldRect().y, 590 - 2 * h - 5, 1e-3f);
    EXPECT_NEAR(items[2]->worldRect().y, 210, 1e-3f);
    // An inactive child takes no room.
    items[1]->SetActive(false);
    engine.frame();
    // With two items left there is one gap, so each gets 375 / 2 = 187.5, and the last still ends
    // at the bottom padding.
    EXPECT_NEAR(items[0]->worldRect().height, (400 - 20 - 5) / 2.f, 1e-3f);
    EXPECT_NEAR(items[2]->worldRect().y, 210, 1e-3f);
}

TEST_F(VerticalLayoutTest, PreferredHeightsWithoutExpansionStackFromTheTop) {
    // Height control stays on, so items take their preferred heights, while with width control off
    // they keep their own 100.
    group->childForceExpandHeight = false;
    group->childControlWidth = false;
    group->childForceExpandWidth = false;
    group->childAlignment = TextAnchor::UpperCenter;
    items[0]->add<LayoutElement>()->preferredHeight = 40;
    items[1]->add<LayoutElement>()->preferredHeight = 60;
    items[2]->add<LayoutElement>()->ignoreLayout = true;
    engine.frame();
    EXPECT_EQ(items[0]->worldRect(), Rect(350, 550, 100, 40));
    // The first item ends at y 550; 5 of spacing and 60 of height put this one's lower edge at
    // 485.
    EXPECT_EQ(items[1]->worldRect(), Rect(350, 485, 100, 60));
    // The ignored third item adds neither height nor a gap, so the sum is 125.
    EXPECT_EQ(group->preferredHeight(), 10 + 40 + 5 + 60 + 10.f);
}

TEST_F(VerticalLayoutTest, UncontrolledChildrenKeepTheirSizeAndFollowTheAlignment) {
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::MiddleRight;
    engine.frame();
    // 3 x 50 + 2 x 5 = 160 of the 380 inside: 110 spare above and below.
    EXPECT_EQ(items[0]->worldRect(), Rect(390, 600 - 10 - 110 - 50, 100, 50));
    // The right padding ends at x 490, so an item 100 wide starts at 390. The last one rests on
    // the lower spare space at y 320.
    EXPECT_EQ(items[2]->worldRect(), Rect(390, 200 + 10 + 110, 100, 50));
}

}  // namespace
