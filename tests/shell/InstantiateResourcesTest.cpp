/*
 * Checks how a component makes one copy of an element template, holds it and destroys it. The
 * template is either given directly or loaded by a path joined from two fields, and the copy goes
 * under a chosen parent or becomes a root of the scene. The tests set these fields, call the
 * component and then compare the held copy, the parent's children and the exact log lines. The
 * handle to the copy decides what happens next: while it is filled no second copy is made, and
 * once it is empty a new one can be.
 */
#include <gtest/gtest.h>

#include "platform/resources/Resources.h"
#include "platform/resources/TemplateReader.h"
#include "platform/ui/Image.h"
#include "shell/InstantiateResources.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

// The anchor, position and size are all given, so a copy that lost or recomputed one of them would
// be noticed.
const char* kBoard = R"(<Element name="Board" anchorMin="0 1" anchorMax="0 1" position="40 -30" size="200 100">
  <Image color="0 0 1 1"/>
  <Element name="Letter"/>
</Element>)";

class InstantiateResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.memory().addText("boards/b1.template.xml", kBoard);
        // The scene owns what is made here; the fixture keeps plain pointers that are valid while
        // it is loaded.
        t.load([this](Scene& s) {
            holder = s.create("Canvas")->addChild("Holder");
            // The parent has a place and size unlike the template's, so the copy's values can't
            // match by being taken from it.
            holder->place({0.5f, 0.5f}, {100, 50}, {600, 400});
            maker = s.create("Maker")->add<InstantiateResources>();
            maker->parentObject = holder;
            // Path and name are joined as they stand: "boards/b" and "1" load
            // boards/b1.template.xml.
            maker->PrefAppPath = "boards/b";
            maker->PrefAppName = "1";
        });
        t.runFrames(1);
        // Set after the first frame, so that lines() leaves out whatever was logged while the
        // scene started.
        mark = t.logMark();
    }
    std::vector<std::string> lines() const { return t.logSince(mark); }

    test::TestEngine t;
    Element* holder = nullptr;
    InstantiateResources* maker = nullptr;
    size_t mark = 0;
};

TEST_F(InstantiateResourcesTest, TheCopyGoesUnderTheParentWithTheTemplatesLocalPlacement) {
    maker->InstantiateObj();
    Element* copy = maker->IGammeObject.get();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->name, "Board");
    EXPECT_EQ(copy->anchorMin, Vec2(0, 1));
    EXPECT_EQ(copy->anchoredPosition, Vec2(40, -30));
    EXPECT_EQ(copy->sizeDelta, Vec2(200, 100));
    EXPECT_TRUE(copy->find("Letter"));
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(InstantiateResourcesTest, WithoutAParentTheCopyIsARootOfTheScene) {
    maker->parentObject = nullptr;
    maker->InstantiateObj();
    ASSERT_TRUE(maker->IGammeObject);
    EXPECT_EQ(maker->IGammeObject->parent(), nullptr);
    // A copy without a parent must still belong to the loaded scene.
    EXPECT_EQ(maker->IGammeObject->scene(), &t.scene());
    EXPECT_TRUE(maker->IGammeObject->activeInHierarchy());
}

TEST_F(InstantiateResourcesTest, CalledTwiceItMakesOneCopy) {
    maker->InstantiateObj();
    Element* first = maker->IGammeObject.get();
    maker->InstantiateObj();
    EXPECT_EQ(maker->IGammeObject.get(), first);
    // Counting children as well would reveal a second copy that was made but not held.
    EXPECT_EQ(holder->childCount(), 1u);
    EXPECT_EQ(lines(), std::vector<std::string>{"You already Istantiate: boards/b1"});
}

TEST_F(InstantiateResourcesTest, WithoutATemplateOrAUsableOneNothingIsHeld) {
    t.memory().addText("boards/b2.template.xml", "<Element><Sparkle/></Element>");
    // An empty name, a name with no template and a template that can't be read. The last logs the
    // reader's own message first, and then the same warning as the others.
    const struct {
        std::string name;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {"WARINING WE CAN'T ISTANTIATE: boards/b"}},
        {"9", {"WARINING WE CAN'T ISTANTIATE: boards/b9"}},
        {"2",
         {"Template boards/b2.template.xml:1: unknown component \"Sparkle\"", "WARINING WE CAN'T ISTANTIATE: boards/b2"}},
    };
    for (const auto& c : cases) {
        // Moved for each case, or the lines of the cases before would be compared too.
        mark = t.logMark();
        maker->PrefAppName = c.name;
        maker->InstantiateObj();
        EXPECT_FALSE(maker->IGammeObject) << c.name;
        EXPECT_EQ(lines(), c.lines);
    }
    // Nothing half-built from the unreadable template may be left under the parent.
    EXPECT_EQ(holder->childCount(), 0u);
}

TEST_F(InstantiateResourcesTest, AGivenTemplateWinsAndTheLoaderIsNotAsked) {
    // The path fields still name boards/b1, which exists, so a wrong choice would give "Board"
    // instead of "Given".
    maker->PrefAppGammeObject = TemplateReader::read("<Element name=\"Given\" position=\"5 6\"/>", "given", "given");
    ASSERT_TRUE(maker->PrefAppGammeObject);
    maker->InstantiateObj();
    ASSERT_TRUE(maker->IGammeObject);
    EXPECT_EQ(maker->IGammeObject->name, "Given");
    EXPECT_EQ(maker->IGammeObject->anchoredPosition, Vec2(5, 6));
    // Loading would have left the template in the cache, so its absence shows that the loader
    // wasn't used.
    EXPECT_FALSE(Resources::isCached(Resources::Kind::Template, "boards/b1"));
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(InstantiateResourcesTest, DestroyingWithNothingHeldSaysSo) {
    maker->DestroyObj();
    EXPECT_EQ(lines(), std::vector<std::string>{"You dont Istantiate: boards/b1"});
}

TEST_F(InstantiateResourcesTest, AfterDestroyingOrLosingTheCopyTheNextCallMakesAFreshOne) {
    maker->InstantiateObj();
    Element* first = maker->IGammeObject.get();
    maker->DestroyObj();
    EXPECT_FALSE(maker->IGammeObject);
    // The handle empties at once, but the element itself lives until the next frame, so `first`
    // may still be read here.
    EXPECT_TRUE(first->destroyed());
    maker->InstantiateObj();
    Element* second = maker->IGammeObject.get();
    ASSERT_TRUE(second);
    // The first copy isn't freed yet, so the second can't have been given the same address.
    EXPECT_NE(second, first);
    t.runFrames(1);  // the first copy is freed
    EXPECT_EQ(holder->childCount(), 1u);

    // A copy destroyed by someone else counts as none held too.
    second->destroy();
    // The component wasn't told of the loss, yet its handle no longer counts as filled.
    maker->InstantiateObj();
    EXPECT_TRUE(maker->IGammeObject);
    EXPECT_NE(maker->IGammeObject.get(), second);
    // No "You already Istantiate" line, so neither later call took the old copy for a held one.
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

}  // namespace
