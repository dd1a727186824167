/*
 * Checks the element tree on a headless engine: how anchors, pivot, scale and rotation become
 * screen rectangles and hits, how elements move between parents and among siblings, and how lookup
 * and cloning walk the tree. Tests build below one lazily made "Canvas" root that fills the 1440 x
 * 900 screen, and the expected numbers follow from that size. The Tag component marks elements for
 * the component searches and carries the references that cloning has to redirect.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/scene/Engine.h"

using namespace cb;

namespace {

struct Tag : ComponentOf<Tag> {
    int value = 0;
    // The two references, one to an element and one to a component, let the clone test check both
    // kinds.
    Ref<Element> other;
    Ref<Tag> peer;
};

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setStderr(false); }
    Engine engine{std::make_unique<HeadlessBackend>()};
    // The root is made on first use and then reused, so elements added through several calls are
    // siblings.
    Element* root() { return root_ ? root_ : (root_ = engine.scene().create("Canvas")); }
    Element* root_ = nullptr;
};

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST_F(ElementTest, RootCoversTheScreen) {
    EXPECT_EQ(root()->worldRect(), Rect(0, 0, 1440, 900));
}

TEST_F(ElementTest, AnchorsPivotAndPositionGiveTheWorldRect) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Rect expected;
    };
    // Size is the anchor span times the parent's size plus sizeDelta. In the fourth case the width
    // is 1440 - 40 = 1400, and with the pivot in the middle x is 720 - 700 = 20. In the third the
    // corner (1440, 900) moves by -10 to (1430, 890), and the pivot at the far corner puts the
    // origin at (1330, 850).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {620, 400, 200, 100}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}, {10, 20, 50, 50}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {1330, 850, 100, 40}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1400, 880}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 820, 1440, 80}},
        {{0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {5, 5}, {0, 0}, {365, 5, 720, 450}},
    };
    for (auto& c : cases) {
        auto* e = root()->addChild("E");
        e->anchorMin = c.anchorMin;
        e->anchorMax = c.anchorMax;
        e->pivot = c.pivot;
        e->anchoredPosition = c.pos;
        e->sizeDelta = c.sizeDelta;
        Rect r = e->worldRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    }
}

TEST_F(ElementTest, OffsetsMoveTheEdges) {
    auto* e = root()->addChild("E");
    // The offsets are measured from the parent's edges: the width is 1440 - 10 - 30 = 1400 and the
    // height 900 - 20 - 40 = 840.
    e->stretch({10, 20}, {-30, -40});
    EXPECT_EQ(e->worldRect(), Rect(10, 20, 1400, 840));
    expectNear(e->offsetMin(), {10, 20});
    expectNear(e->offsetMax(), {-30, -40});
    // Only the lower edges move; the upper ones stay at 1410 and 860.
    e->setOffsetMin({0, 0});
    EXPECT_EQ(e->worldRect(), Rect(0, 0, 1410, 860));
}

TEST_F(ElementTest, ScaleAndNestingCompose) {
    auto* panel = root()->addChild("Panel");
    // With its scale of 2 the panel covers x from 100 to 900 and y from 100 to 500. Inner sits in
    // the far corner and its 50 units become 100, so it starts at (800, 400).
    panel->place({0, 0}, {100, 100}, {400, 200}, {0, 0});
    panel->localScale = {2, 2, 1};
    auto* inner = panel->addChild("Inner");
    inner->place({1, 1}, {0, 0}, {50, 50}, {1, 1});
    EXPECT_EQ(inner->worldRect(), Rect(800, 400, 100, 100));
    expectNear(inner->position(), {900, 500});
    EXPECT_TRUE(inner->containsScreenPoint({850, 450}));
    // A scale of 0 cannot be inverted to bring the point into local space; such an element must
    // count as not hit, even at the point it shrinks to.
    panel->localScale = {0, 0, 1};
    EXPECT_FALSE(inner->containsScreenPoint({100, 100}));
}

TEST_F(ElementTest, RotatedElementIsHitOnlyWhereDrawn) {
    auto* e = root()->addChild("E");
    e->place({0, 0}, {500, 500}, {200, 20});
    // Turned about its centre, the 200 x 20 bar covers x from 490 to 510 and y from 400 to 600.
    // The point (590, 500) lies only in the unturned rectangle.
    e->rotationDegrees = 90;
    EXPECT_TRUE(e->containsScreenPoint({500, 590}));
    EXPECT_FALSE(e->containsScreenPoint({590, 500}));
}

TEST_F(ElementTest, SetParentKeepsWorldPlacementOrLocalValues) {
    auto* a = root()->addChild("A");
    a->place({0, 0}, {300, 300}, {100, 100});
    a->localScale = {2, 2, 1};
    auto* b = root()->addChild("B");
    b->place({0, 0}, {1000, 600}, {40, 40});
    Rect before = b->worldRect();
    b->setParent(a, true);
    Rect after = b->worldRect();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_NEAR(after.width, before.width, 1e-3);
    // The parent's scale of 2 is offset by a local scale of 0.5, which keeps the size on screen.
    EXPECT_NEAR(b->localScale.x, 0.5f, 1e-5);
    auto* c = root()->addChild("C");
    c->place({0.5f, 0.5f}, {10, 0}, {40, 40});
    c->setParent(a, false);
    expectNear(c->anchoredPosition, {10, 0});
    // The local values are kept, so the offset of 10 is now scaled by the parent: 300 + 10 * 2 =
    // 320.
    expectNear(c->position(), {320, 300});
    EXPECT_EQ(a->children(), (std::vector<Element*>{b, c}));
}

TEST_F(ElementTest, SetParentNeverMakesACycle) {
    auto* a = root()->addChild("A");
    auto* b = a->addChild("B");
    // The new parent is a's own child; the call must leave the tree as it was.
    a->setParent(b);
    EXPECT_EQ(a->parent(), root());
    EXPECT_EQ(b->parent(), a);
}

TEST_F(ElementTest, SiblingIndexNegativeMeansFirst) {
    auto* a = root()->addChild("A");
    auto* b = root()->addChild("B");
    auto* c = root()->addChild("C");
    c->setSiblingIndex(-3);
    EXPECT_EQ(root()->children(), (std::vector<Element*>{c, a, b}));
    // The index counts in the list after the move, so c ends between a and b.
    c->setSiblingIndex(1);
    EXPECT_EQ(root()->children(), (std::vector<Element*>{a, c, b}));
    a->setAsLastSibling();
    EXPECT_EQ(root()->children(), (std::vector<Element*>{c, b, a}));
    EXPECT_EQ(b->siblingIndex(), 1);
}

TEST_F(ElementTest, LookupByNameAndPath) {
    auto* a = root()->addChild("A");
    auto* b = a->addChild("B");
    auto* deep = b->addChild("Deep");
    auto* shallow = a->addChild("Deep");
    // The path is relative to the element searched from and leaves out its name, whereas path()
    // starts with the root's.
    EXPECT_EQ(root()->find("A/B/Deep"), deep);
    EXPECT_EQ(root()->find("A/X"), nullptr);
    EXPECT_EQ(root()->find(""), nullptr);
    EXPECT_EQ(root()->findDeep("Deep"), deep);
    EXPECT_EQ(deep->path(), "Canvas/A/B/Deep");
    b->SetActive(false);
    // Depth first the first Deep is under B, now hidden; among active ones A's own is found.
    EXPECT_EQ(root()->findDeep("Deep", false), shallow);
    EXPECT_EQ(engine.scene().find("B"), nullptr);
    EXPECT_EQ(engine.scene().find("B", true), b);
}

TEST_F(ElementTest, FindInChildrenIsSelfFirstThenDepthFirst) {
    auto* a = root()->addChild("A");
    auto* a1 = a->addChild("A1");
    auto* a11 = a1->addChild("A11");
    auto* a2 = a->addChild("A2");
    a11->add<Tag>()->value = 11;
    a2->add<Tag>()->value = 2;
    EXPECT_EQ(a->findInChildren<Tag>()->value, 11);
    a->add<Tag>()->value = 0;
    EXPECT_EQ(a->findInChildren<Tag>()->value, 0);
    a1->SetActive(false);
    // A search that starts at a hidden element finds nothing unless inactive ones are asked for,
    // not even below it.
    EXPECT_EQ(a1->findInChildren<Tag>(), nullptr);
    EXPECT_EQ(a1->findInChildren<Tag>(true)->value, 11);
    EXPECT_EQ(a->findAllInChildren<Tag>().size(), 2u);
    EXPECT_EQ(a->findAllInChildren<Tag>(true).size(), 3u);
}

TEST_F(ElementTest, CloneCopiesTheTreeAndPointsInnerReferencesAtTheCopies) {
    auto* outside = root()->addChild("Outside");
    auto* tpl = root()->addChild("Template");
    tpl->place({0, 0}, {5, 6}, {70, 80});
    auto* inner = tpl->addChild("Inner");
    inner->SetActive(false);
    auto* tag = tpl->add<Tag>();
    tag->value = 7;
    tag->other = inner;
    auto* innerTag = inner->add<Tag>();
    // This target lies outside the template, so the copy must keep pointing at it, while
    // references to Inner and its Tag must move to the copies.
    innerTag->other = outside;
    tag->peer = innerTag;

    auto* copy = tpl->clone(outside);
    EXPECT_EQ(copy->parent(), outside);
    EXPECT_EQ(copy->name, "Template");
    expectNear(copy->anchoredPosition, {5, 6});
    auto* copyInner = copy->find("Inner");
    ASSERT_NE(copyInner, nullptr);
    EXPECT_FALSE(copyInner->activeSelf());
    auto* copyTag = copy->get<Tag>();
    EXPECT_EQ(copyTag->value, 7);
    EXPECT_EQ(copyTag->other.get(), copyInner);
    EXPECT_EQ(copyTag->peer.get(), copyInner->get<Tag>());
    EXPECT_EQ(copyInner->get<Tag>()->other.get(), outside);
    EXPECT_NE(copyTag, tag);
}

}  // namespace
