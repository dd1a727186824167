#include <gtest/gtest.h>

#include <array>

#include "UiFixture.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/device/Screen.h"
#include "platform/scene/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UICircle.h"
#include "platform/ui/UILine.h"

namespace cb::uitest {
namespace {

class DrawPrimitivesTest : public UiFixture {
protected:
    // A screen-space line in an element that sits far from its points, with a click counter.
    UILine* screenLine(Vec2 a, Vec2 b, float thickness) {
        Element* e = box(root, "Line", {1300, 100}, {0, 0});
        auto* l = e->add<UILine>();
        l->screenSpacePoints = true;
        l->raycastTarget = true;
        l->points = {a, b};
        l->lineThickness = thickness;
        e->add<Button>()->onClick.AddListener([this] { ++clicks; });
        return l;
    }
    static std::array<int, 4> pixel(const RgbaImage& img, int x, int yFromTop) {
        const uint8_t* p = &img.pixels[(size_t(yFromTop) * size_t(img.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    int clicks = 0;
};

// Distances from a horizontal line's middle, in screen pixels, and whether a tap there hits.
struct BandCase {
    float thickness;
    float offset;
    bool hit;
};

TEST_F(DrawPrimitivesTest, AScreenLineIsHitAlongItsBandAtLeastTwelvePixelsWide) {
    const BandCase cases[] = {
        {3, 0, true},  {3, 5.5f, true}, {3, 6.5f, false},  // a thin line: the 12-pixel band
        {30, 14, true}, {30, 16, false},                    // a thick one: its own width
    };
    for (const BandCase& c : cases) {
        UILine* l = screenLine({400, 450}, {800, 450}, c.thickness);
        frames(1);
        EXPECT_EQ(l->hitTest({600, 450 + c.offset}), c.hit) << c.thickness << " at " << c.offset;
        EXPECT_EQ(l->hitTest({600, 450 - c.offset}), c.hit) << c.thickness << " at -" << c.offset;
        l->go().destroy();
        frames(1);
    }
}

TEST_F(DrawPrimitivesTest, TheEventSystemAsksTheLineNotItsRectangle) {
    // The element's own rectangle is at (1300, 100), empty; the band runs elsewhere.
    Element* under = box(root, "Under", {720, 450}, {1440, 900});
    under->add<Image>();
    int underClicks = 0;
    under->add<Button>()->onClick.AddListener([&] { ++underClicks; });
    screenLine({400, 450}, {800, 650}, 3);
    frames(1);
    Element* hit = EventSystem::raycast(scene(), {600, 550});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "Line");
    click({600, 550});
    click({600, 580});  // 30 pixels above the band
    click({820, 670});  // past its end
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(underClicks, 2);
    // Beyond the end, within the band's half width around the last point, still hits.
    hit = EventSystem::raycast(scene(), {804, 652});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "Line");
}

TEST_F(DrawPrimitivesTest, ALocalLineFollowsItsElementAndIsNoTargetByDefault) {
    Element* e = box(root, "Local", {300, 300}, {10, 10});
    auto* l = e->add<UILine>();
    l->points = {{0, 0}, {100, 0}};
    EXPECT_FALSE(l->raycastTarget);
    frames(1);
    EXPECT_EQ(EventSystem::raycast(scene(), {350, 300}), nullptr);
    l->raycastTarget = true;
    EXPECT_EQ(EventSystem::raycast(scene(), {350, 300}), e);
    EXPECT_EQ(EventSystem::raycast(scene(), {250, 300}), nullptr);
    Json j;
    l->writeState(j);
    EXPECT_EQ(j.dump().find("screenSpacePoints"), std::string::npos);
}

TEST_F(DrawPrimitivesTest, ACircleIsHitInsideItsEllipseOnly) {
    Element* e = box(root, "Circle", {700, 400}, {200, 100});
    auto* c = e->add<UICircle>();
    frames(1);
    const std::pair<Vec2, bool> cases[] = {
        {{700, 400}, true}, {{795, 400}, true}, {{700, 445}, true},
        {{790, 440}, false},  // inside the box, outside the ellipse
        {{805, 400}, false},
    };
    for (auto [p, hit] : cases) {
        EXPECT_EQ(c->hitTest(p), hit) << p.x << ", " << p.y;
        EXPECT_EQ(EventSystem::raycast(scene(), p) == e, hit) << p.x << ", " << p.y;
    }
    c->color = Color::red();
    Json j;
    c->writeState(j);
    EXPECT_NE(j.dump().find("\"color\""), std::string::npos);
}

TEST_F(DrawPrimitivesTest, TheRendererDrawsTheFilledCircleAndTheScreenLineWhereTheyAre) {
    // Half the reference size: two reference pixels a screen pixel.
    const int W = 720, H = 450;
    Screen::setSize(W, H);
    Element* e = box(root, "Circle", {400, 400}, {200, 100});
    e->add<UICircle>()->color = Color::red();
    // Canvas pixels; the element sits somewhere else entirely.
    UILine* l = screenLine({1000, 200}, {1300, 200}, 10);
    l->color = Color::green();
    std::string error;
    auto img = Renderer::renderToImage(scene(), W, H, &error);
    Screen::reset();
    ASSERT_TRUE(img) << error;
    // The circle: centre (200, 250) from the top, 100 x 50 screen pixels.
    EXPECT_EQ(pixel(*img, 200, 250), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*img, 246, 250), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*img, 200, 228), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*img, 247, 228), (std::array<int, 4>{0, 0, 0, 255}));  // the box's corner
    EXPECT_EQ(pixel(*img, 253, 250), (std::array<int, 4>{0, 0, 0, 255}));
    // The line: y 100 from the bottom (350 from the top), x 500 to 650, 5 pixels thick.
    EXPECT_EQ(pixel(*img, 575, 350), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(*img, 575, 351), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(*img, 575, 348), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(*img, 575, 356), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(*img, 490, 350), (std::array<int, 4>{0, 0, 0, 255}));
}

}  // namespace
}  // namespace cb::uitest
