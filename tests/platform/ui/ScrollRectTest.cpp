#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "UiFixture.h"

using namespace cb;
using namespace cb::uitest;

namespace {

// A 400 x 300 scroll view centred at (400, 400), so its viewport spans x 200..600 and
// y 250..550, with a clipping viewport and a linked scroll bar below it.
class ScrollRectTest : public UiFixture {
protected:
    void build(Vec2 contentSize, bool horizontalView) {
        view = imageBox(root, "ScrollView", {400, 400}, {400, 300})->element();
        scroll = view->add<ScrollRect>();
        viewport = view->addChild("Viewport");
        viewport->stretch();
        viewport->add<RectMask2D>();
        content = viewport->addChild("Content");
        // Pinned to the viewport's top-left corner.
        content->place({0, 1}, {0, 0}, contentSize, {0, 1});
        auto* barElement = imageBox(root, "Scrollbar", {400, 200}, {400, 20})->element();
        bar = barElement->add<Scrollbar>();
        auto* area = barElement->addChild("SlidingArea");
        area->stretch();
        auto* handle = area->addChild("Handle");
        handle->stretch();
        handle->add<Image>();
        bar->handleRect = handle;
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->horizontal = horizontalView;
        scroll->vertical = !horizontalView;
        if (horizontalView) {
            scroll->horizontalScrollbar = bar;
        } else {
            bar->direction = Scrollbar::Direction::BottomToTop;
            scroll->verticalScrollbar = bar;
        }
        bar->onValueChanged.AddListener([this](float v) { barValues.push_back(v); });
        frames(1);
    }
    // Presses at from, passes the drag threshold, then moves to `to` (still held).
    void pull(Vec2 from, Vec2 to) {
        press(from);
        Vec2 dir = to - from;
        moveTo(from + dir / dir.length() * 10.f);
        moveTo(to);
    }

    Element* view = nullptr;
    Element* viewport = nullptr;
    Element* content = nullptr;
    ScrollRect* scroll = nullptr;
    Scrollbar* bar = nullptr;
    std::vector<float> barValues;
};

TEST_F(ScrollRectTest, ElasticPullFollowsAtAReducedRateAndSpringsBackToExactEdges) {
    build({800, 300}, true);
    EXPECT_EQ(bar->value(), 0.f);
    EXPECT_EQ(bar->size(), 0.5f);

    // Pulled 100 pixels past the left edge (from the threshold point on).
    pull({300, 400}, {410, 400});
    float pulled = content->anchoredPosition.x;
    EXPECT_NEAR(pulled, 48.35f, 0.01f);  // rubber band: (1 - 1 / (100 * 0.55 / 400 + 1)) * 400
    EXPECT_EQ(bar->value(), 0.f);
    EXPECT_NEAR(bar->size(), (400 - pulled) / 800, 1e-5f);
    EXPECT_LT(bar->size(), 0.5f);

    // What a listener for the end of the drag on the scroll view reads: the pulled state.
    float valueAtEnd = -1, sizeAtEnd = -1;
    record(view, {})->onEndDrag.AddListener([&](PointerEventData&) {
        valueAtEnd = bar->value();
        sizeAtEnd = bar->size();
    });
    release();
    EXPECT_EQ(valueAtEnd, 0.f);
    EXPECT_NEAR(sizeAtEnd, (400 - pulled) / 800, 1e-5f);
    frames(5);  // about 0.1 s: most of the way back
    EXPECT_GT(content->anchoredPosition.x, 0.f);
    EXPECT_LT(content->anchoredPosition.x, pulled * 0.6f);
    frames(60);
    EXPECT_EQ(content->anchoredPosition.x, 0.f);
    EXPECT_EQ(bar->value(), 0.f);
    EXPECT_EQ(bar->size(), 0.5f);
    EXPECT_EQ(scroll->normalizedPosition().x, 0.f);

    // Past the right edge: the value is exactly 1 while pulled and after springing back.
    pull({590, 400}, {100, 400});
    EXPECT_EQ(bar->value(), 1.f);
    EXPECT_LT(bar->size(), 0.5f);
    release();
    frames(60);
    EXPECT_EQ(content->anchoredPosition.x, -400.f);
    EXPECT_EQ(bar->value(), 1.f);
    EXPECT_EQ(bar->size(), 0.5f);
    EXPECT_EQ(scroll->normalizedPosition().x, 1.f);
}

TEST_F(ScrollRectTest, MovementTypesAtTheEdge) {
    struct Case {
        ScrollRect::MovementType type;
        float whilePulled, afterRelease;
    };
    for (auto c : {Case{ScrollRect::MovementType::Clamped, 0, 0}, Case{ScrollRect::MovementType::Unrestricted, 100, 100}}) {
        SCOPED_TRACE(int(c.type));
        build({800, 300}, true);
        scroll->movementType = c.type;
        scroll->inertia = false;
        pull({300, 400}, {410, 400});
        EXPECT_NEAR(content->anchoredPosition.x, c.whilePulled, 1e-3f);
        release();
        frames(30);
        EXPECT_NEAR(content->anchoredPosition.x, c.afterRelease, 1e-3f);
        view->destroy();
        bar->element()->destroy();
        frames(1);
    }
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAndSlowsIt) {
    build({2000, 300}, true);
    press({550, 400});
    for (float x = 540; x >= 300; x -= 40) moveTo({x, 400});
    float atRelease = content->anchoredPosition.x;
    release();
    float v0 = scroll->velocity().x;
    EXPECT_LT(v0, 0.f);  // moving left
    frames(10);
    EXPECT_LT(content->anchoredPosition.x, atRelease);
    EXPECT_GT(scroll->velocity().x, v0);  // slower
    frames(600);
    EXPECT_EQ(scroll->velocity().x, 0.f);
    float rest = content->anchoredPosition.x;
    frames(5);
    EXPECT_EQ(content->anchoredPosition.x, rest);
}

TEST_F(ScrollRectTest, LinkedBarMovesTheContentAndFollowsIt) {
    build({800, 300}, true);
    barValues.clear();
    bar->setValue(0.37f);
    EXPECT_NEAR(content->anchoredPosition.x, -148.f, 1e-3f);
    frames(2);
    EXPECT_EQ(barValues, (std::vector<float>{0.37f}));  // no echo from the scroll view
    // Without notification the content stays.
    bar->SetValueWithoutNotify(1);
    frames(1);
    EXPECT_NEAR(content->anchoredPosition.x, -148.f, 1e-3f);
    // Dragging the content moves the bar.
    scroll->setNormalizedPosition({0.25f, 0});
    frames(1);
    EXPECT_EQ(content->anchoredPosition.x, -100.f);
    EXPECT_EQ(bar->value(), 0.25f);
    EXPECT_EQ(bar->handleRect->anchorMin.x, 0.125f);
    EXPECT_EQ(bar->handleRect->anchorMax.x, 0.625f);
}

TEST_F(ScrollRectTest, DraggingTheBarHandleScrollsTheContent) {
    build({800, 300}, true);
    // Handle spans x 200..400 of the bar at value 0; grab it at its middle and move 100.
    press({300, 200});
    moveTo({400, 200});
    release();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);
    EXPECT_NEAR(content->anchoredPosition.x, -200.f, 0.01f);
    // A press on the track jumps the handle's middle there.
    click({550, 200});
    EXPECT_EQ(bar->value(), 1.f);
    EXPECT_NEAR(content->anchoredPosition.x, -400.f, 0.01f);
}

TEST_F(ScrollRectTest, WheelScrollsAVerticalView) {
    build({400, 900}, false);
    EXPECT_EQ(scroll->normalizedPosition().y, 1.f);  // at the top
    EXPECT_EQ(bar->value(), 1.f);
    std::vector<Vec2> changes;
    scroll->onValueChanged.AddListener([&](Vec2 p) { changes.push_back(p); });
    wheel({400, 400}, -1);  // one step down
    EXPECT_NEAR(content->anchoredPosition.y, ScrollRect::wheelStepPixels, 1e-4f);
    EXPECT_NEAR(bar->value(), 1 - ScrollRect::wheelStepPixels / 600, 1e-5f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].y, 0.95f, 1e-5f);
    wheel({900, 400}, -1);  // not over the view
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportTakesNoPointer) {
    build({800, 300}, true);
    auto* item = imageBox(content, "Item", {700, 150}, {100, 100})->element();  // x 900..1000 on screen
    EXPECT_EQ(EventSystem::raycast(scene(), {950, 400}), nullptr);
    scroll->setHorizontalNormalizedPosition(1);  // brings it to x 500..600
    EXPECT_EQ(EventSystem::raycast(scene(), {550, 400}), item);
}

}  // namespace
