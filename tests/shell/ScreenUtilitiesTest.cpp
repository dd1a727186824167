// The screen utilities and the catalogue debug reader.

#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "scenes/SceneRegistry.h"
#include "shell/DisplayChangeResi.h"
#include "shell/Itools.h"
#include "shell/ScreenDim.h"
#include "shell/XdoucmentMe.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

// Anchors, pivot, position and size all start away from their final values, so a field that
// SetFullScrenMakes the panel fit with but forgets to reset shows up in the checks.
TEST(ItoolsTest, SetFullScrenMakesAPanelCoverItsParentExactly) {
    test::TestEngine t;
    Element* panel = nullptr;
    t.load([&](Scene& s) {
        Element* parent = s.create("Parent");
        // The numbers fit a 1440 x 900 canvas: 1440 - 100 - 300 = 1040 wide and 900 - 50 - 150 =
        // 700 high.
        parent->stretch({100, 50}, {-300, -150});  // 1040 x 700 from (100, 50)
        panel = parent->addChild("Panel");
        panel->anchorMin = {0.2f, 0.7f};
        panel->anchorMax = {0.4f, 0.9f};
        panel->pivot = {0, 1};
        panel->anchoredPosition = {35, -12};
        panel->sizeDelta = {-20, 64};
        s.create("Tools")->add<Itools>()->rt = panel;
    });
    t.runFrames(1);
    EXPECT_EQ(panel->anchorMin, Vec2(0, 0));
    EXPECT_EQ(panel->anchorMax, Vec2(1, 1));
    EXPECT_EQ(panel->pivot, Vec2(0.5f, 0.5f));
    // With the anchors on the parent's corners, zero offsets make both rectangles equal whatever
    // the parent's size.
    EXPECT_EQ(panel->offsetMin(), Vec2(0, 0));
    EXPECT_EQ(panel->offsetMax(), Vec2(0, 0));
    EXPECT_EQ(panel->worldRect(), panel->parent()->worldRect());
    EXPECT_EQ(panel->worldRect(), Rect(100, 50, 1040, 700));
}

TEST(DisplayChangeResiTest, AsksFor1440By900FullScreenWithItsDefaults) {
    test::TestEngine t;
    t.load([](Scene& s) { s.create("Display")->add<DisplayChangeResi>(); });
    // Still 0 after loading: the request is made in the first frame, not when the component is
    // added.
    EXPECT_EQ(Screen::requestedWidth(), 0);
    const size_t mark = t.logMark();
    t.runFrames(1);
    EXPECT_EQ(Screen::requestedWidth(), 1440);
    EXPECT_EQ(Screen::requestedHeight(), 900);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"Ris Changed"});
}

TEST(ScreenDimTest, KeepsTheScreenAwakeInEveryAppScene) {
    for (const char* scene : {"IntroScene", "Main", "YouTubeList", "CatalogueDebug", "InterActive0", "EBook0"}) {
        test::TestEngine t;
        registerAppScenes();
        // Each pass must begin from the system setting, otherwise a NeverSleep left by the
        // previous scene would make the check below pass on its own.
        ASSERT_EQ(Screen::sleepTimeout(), Screen::SystemSetting);
        ASSERT_TRUE(t.loadScene(scene));
        t.runFrames(1);
        EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep) << scene;
    }
}

class XdoucmentMeTest : public ::testing::Test {
protected:
    // Add the catalogue before calling this, as it is read in the first frame. The mark is set
    // between load and frame, so the log comparison covers the reading but not the loading.
    void start() {
        registerAppScenes();
        ASSERT_TRUE(t.loadScene("CatalogueDebug"));
        mark = t.logMark();
        t.runFrames(1);
        reader = t.scene().findComponent<XdoucmentMe>();
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(reader->TraceTXT);
    }
    test::TestEngine t;
    size_t mark = 0;
    XdoucmentMe* reader = nullptr;
};

// The Other element is not counted, so the count is 2, and the spaces in the second name are kept
// as written. Log and label receive the same lines, joined by line breaks in the label.
TEST_F(XdoucmentMeTest, TracesTheUnitCountAndThenTheNamesInDocumentOrder) {
    t.memory().addText("xml/UnitsData.xml",
                       "<Units><Unit><U_Name>Animals</U_Name><Lesson1>Farm</Lesson1></Unit>"
                       "<Other/><Unit><U_Name> My  Family </U_Name></Unit></Units>");
    start();
    EXPECT_EQ(t.logSince(mark), (std::vector<std::string>{"2", "Animals", " My  Family "}));
    EXPECT_EQ(reader->TraceTXT->text, "2\nAnimals\n My  Family ");
}

// The report goes to the log alone; the label stays empty.
TEST_F(XdoucmentMeTest, AMissingCatalogueOrUnitNameEndsTheReadingWithOneReport) {
    start();
    EXPECT_EQ(t.logSince(mark),
              std::vector<std::string>{"XdoucmentMe: cannot read xml/UnitsData: no such resource"});
    EXPECT_EQ(reader->TraceTXT->text, "");
}

// The count is traced before any name and includes the nameless unit, hence 3. Reading ends at
// that second unit, so C is not traced although it has a name.
TEST_F(XdoucmentMeTest, AUnitWithoutANameStopsAfterTheOnesBeforeIt) {
    t.memory().addText("xml/UnitsData.xml",
                       "<Units><Unit><U_Name>A</U_Name></Unit><Unit/><Unit><U_Name>C</U_Name></Unit></Units>");
    start();
    EXPECT_EQ(t.logSince(mark),
              (std::vector<std::string>{"3", "A", "XdoucmentMe: cannot read xml/UnitsData: a Unit without U_Name"}));
}

}  // namespace
