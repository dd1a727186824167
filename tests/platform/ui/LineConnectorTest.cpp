#include "platform/ui/LineConnector.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/device/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/UILine.h"

namespace cb::uitest {
namespace {

class LineConnectorTest : public UiFixture {
protected:
    // A line element stretched over a parent of its own, so its units are not screen pixels.
    LineConnector* makeConnector(Element* parent) {
        Element* e = parent->addChild("Line");
        e->stretch();
        line = e->add<UILine>();
        line->lineThickness = 6;
        return e->add<LineConnector>();
    }
    // The line's points in world pixels.
    std::vector<Vec2> worldPoints() const {
        std::vector<Vec2> out;
        Affine2 m = line->go().worldMatrix();
        for (Vec2 p : line->points) out.push_back(m.apply(p));
        return out;
    }
    static void expectNear(Vec2 a, Vec2 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    }
    UILine* line = nullptr;
};

TEST_F(LineConnectorTest, EndsFollowTheirElementsInWorldSpace) {
    Element* a = box(root, "A", {200, 300}, {100, 60});
    Element* holder = box(root, "Holder", {900, 600}, {400, 200});
    Element* b = box(holder, "B", {50, 20}, {80, 40});  // a child: its world position is not its own
    Element* panel = box(root, "Panel", {700, 450}, {600, 400});
    panel->localScale = {2, 0.5f, 1};  // the line's units are scaled
    LineConnector* c = makeConnector(panel);
    c->setEndpoints(a, b);
    ASSERT_EQ(line->points.size(), 2u);
    expectNear(worldPoints()[0], {200, 300}, "set: first end");
    expectNear(worldPoints()[1], b->position(), "set: second end");
    expectNear(b->position(), {900 - 200 + 50, 600 - 100 + 20}, "child's world position");

    // Moving an end, or the line's parent, is followed in the next frame.
    a->anchoredPosition += Vec2{30, -40};
    holder->anchoredPosition += Vec2{-100, 0};
    panel->anchoredPosition += Vec2{10, 10};
    frames(1);
    expectNear(worldPoints()[0], {230, 260}, "moved: first end");
    expectNear(worldPoints()[1], {650, 520}, "moved: second end");
    auto ends = c->worldEnds();
    ASSERT_TRUE(ends);
    expectNear((*ends)[1], {650, 520}, "worldEnds");
}

TEST_F(LineConnectorTest, EdgeAttachmentMeetsTheRectanglesBorders) {
    struct Case {
        const char* name;
        Vec2 a, b;           // centres of two 100 x 60 boxes
        Vec2 endA, endB;     // where the line meets them
    };
    const Case cases[] = {
        {"side by side", {200, 300}, {600, 300}, {250, 300}, {550, 300}},
        {"one above the other", {400, 600}, {400, 200}, {400, 570}, {400, 230}},
        // Rows apart: the facing top and bottom, however far apart sideways.
        {"diagonal", {200, 200}, {600, 400}, {200, 230}, {600, 370}},
        {"diagonal, first above", {900, 700}, {200, 300}, {900, 670}, {200, 330}},
        // Rows that overlap, columns apart: the facing sides.
        {"sideways, a little higher", {200, 320}, {600, 300}, {250, 320}, {550, 300}},
        // Overlapping boxes have no facing sides: centre to centre.
        {"overlapping", {200, 200}, {240, 210}, {200, 200}, {240, 210}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Element* a = box(root, "A", k.a, {100, 60});
        Element* b = box(root, "B", k.b, {100, 60});
        LineConnector* c = makeConnector(root);
        c->attach = LineConnector::Attach::Edge;
        c->setEndpoints(a, b);
        ASSERT_EQ(line->points.size(), 2u);
        expectNear(worldPoints()[0], k.endA, "first end");
        expectNear(worldPoints()[1], k.endB, "second end");
        for (Element* e : {a, b, &c->go()}) e->destroy();
        scene().collectGarbage();
    }
}

TEST_F(LineConnectorTest, WithoutBothEndsTheLineIsEmptyAndTheDumpSaysSo) {
    Element* a = box(root, "A", {200, 300}, {100, 60});
    Element* b = box(root, "B", {600, 300}, {100, 60});
    LineConnector* c = makeConnector(root);
    c->setEndpoints(a, b);
    Json state;
    c->writeState(state);
    EXPECT_EQ(state.dump(), R"({"endpoints":["Canvas/A","Canvas/B"],"attach":"Pivot","worldEnds":[[200,300],[600,300]]})");
    Json lineState;
    line->writeState(lineState);
    ASSERT_TRUE(lineState.find("points"));
    EXPECT_EQ(lineState.find("points")->dump(), "[[-520,-150],[-120,-150]]");
    EXPECT_EQ(lineState.find("raycastTarget")->dump(), "false");

    b->destroy();
    frames(1);
    EXPECT_TRUE(line->points.empty());
    EXPECT_FALSE(c->worldEnds());
    Json after;
    c->writeState(after);
    EXPECT_EQ(after.dump(), R"({"endpoints":["Canvas/A",null],"attach":"Pivot","worldEnds":null})");
}

TEST_F(LineConnectorTest, ALineOverAButtonDoesNotTakeItsClick) {
    Element* target = box(root, "Target", {720, 450}, {200, 100});
    target->add<Image>();
    int clicks = 0;
    target->add<Button>()->onClick.AddListener([&] { ++clicks; });
    Element* a = box(root, "A", {100, 450}, {10, 10});
    Element* b = box(root, "B", {1300, 450}, {10, 10});
    // Drawn after the button and covering it, through its middle.
    makeConnector(root)->setEndpoints(a, b);
    line->lineThickness = 40;
    click({720, 450});
    EXPECT_EQ(clicks, 1);
}

TEST_F(LineConnectorTest, TheDesktopRendererDrawsTheLineWithItsThicknessAndColour) {
    // 1440 x 900 reference pixels on a 288 x 180 screen: five reference pixels a screen pixel.
    const int W = 288, H = 180;
    Screen::setSize(W, H);
    Element* a = box(root, "A", {200, 450}, {10, 10});
    Element* b = box(root, "B", {1240, 450}, {10, 10});
    makeConnector(root)->setEndpoints(a, b);
    line->lineThickness = 50;  // 10 screen pixels
    line->color = Color::red();
    Element* c = box(root, "C", {200, 100}, {10, 10});
    Element* d = box(root, "D", {1000, 800}, {10, 10});
    makeConnector(root)->setEndpoints(c, d);
    line->lineThickness = 30;
    line->color = Color::green();

    std::string error;
    auto img = Renderer::renderToImage(scene(), W, H, &error);
    Screen::reset();
    ASSERT_TRUE(img) << error;
    auto px = [&](int x, int yFromTop) {
        const uint8_t* p = &img->pixels[(size_t(yFromTop) * size_t(W) + size_t(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The red band: rows 90 +- 5 from the top, from x 40 to 248.
    EXPECT_EQ(px(144, 90), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(px(144, 86), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(px(144, 93), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(px(144, 83), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(144, 97), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(30, 90), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(100, 90), (std::array<int, 3>{255, 0, 0}));
    // The green diagonal from (40, 160) to (200, 20), in screen pixels from the top, drawn
    // after the red band and so over it where they cross.
    EXPECT_EQ(px(80, 125), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(px(80, 110), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(120, 90), (std::array<int, 3>{0, 255, 0}));
}

}  // namespace
}  // namespace cb::uitest
