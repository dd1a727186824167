// The way through the app's scenes: from the menu into each scene and back, with the
// orientation each scene has.

#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "platform/scene/SceneManager.h"
#include <set>

#include "ebook/Ebook.h"
#include "shell/MainMenuScreen.h"
#include "platform/ui/Scrollbar.h"
#include "scenes/SceneRegistry.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

// Each test begins in a running main menu built from the project's own content. Tests that need
// another screen, platform or pack make their own engine instead.
class ShellScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAppScenes();
        ASSERT_TRUE(t.loadScene("Main"));
        t.runFrames(1);
    }
    // Clicks the named button and runs the frame in which the new scene starts.
    void go(const std::string& button, const std::string& scene) {
        Element* e = t.scene().find(button);
        ASSERT_NE(e, nullptr) << button << " in " << t.scene().name();
        ASSERT_TRUE(t.clickButton(e)) << button;
        // The scene changes within the click, so its name is checked before a frame runs. From
        // here `e` belongs to the scene that was left.
        ASSERT_EQ(t.scene().name(), scene);
        t.runFrames(1);
    }

    // The content path is built from the source directory, so the tests don't depend on the
    // directory they are run from.
    test::TestEngine t{{.contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content"}};
};

TEST_F(ShellScenesTest, EveryMenuSceneLeadsBackToTheMenuInItsOrientation) {
    using O = ScreenOrientation;
    const struct {
        const char* button;
        const char* scene;
        O orientation;
    } cases[] = {
        {"StartBton1", "InterActive0", O::LandscapeLeft},
        {"EBStartBton1", "EBook0", O::AutoRotation},
        {"YouTubeListButton", "YouTubeList", O::LandscapeLeft},
    };
    // Each round ends in the menu again, which is where the next one looks for its button.
    for (const auto& c : cases) {
        go(c.button, c.scene);
        EXPECT_EQ(Screen::orientation(), c.orientation) << c.scene;
        Element* back = t.scene().find("BackToMainButton");
        ASSERT_NE(back, nullptr) << c.scene;
        // Active in the hierarchy, since a button that is on under a hidden parent could not be
        // seen.
        EXPECT_TRUE(back->activeInHierarchy()) << c.scene;
        // Any way back sets landscape left again.
        Screen::setOrientation(ScreenOrientation::AutoRotation);
        const size_t mark = t.logMark();
        go("BackToMainButton", "Main");
        // These are all the lines from the click to the end of the menu's first frame, in this
        // order.
        EXPECT_EQ(t.logSince(mark), (std::vector<std::string>{"Back to main.............", "With name of the god"}));
        // Two of the three scenes are in landscape left already. Because auto rotation was set
        // just before, this can pass only if the way back sets the orientation itself.
        EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    }
}

TEST(ShellScenesPhoneTest, APhoneHeldUprightTurnsToLandscapeForTheMenu) {
    // Narrower than high, so the phone is held upright.
    test::TestEngine t({.width = 900, .height = 1440, .platform = RuntimePlatform::Android,
                        .contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content"});
    registerAppScenes();
    ASSERT_TRUE(t.loadScene("IntroScene"));
    t.runFrames(1);
    // The start-up video leaves the device's own rotation alone.
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    EXPECT_LT(Screen::width(), Screen::height());
    ASSERT_TRUE(t.clickButton(t.scene().find("Video_Port")));
    ASSERT_EQ(t.scene().name(), "Main");
    // One frame more than go() runs, because the screen's size is read here as well as the
    // orientation, and the turn has to have taken effect.
    t.runFrames(2);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    // The turn swaps the sides: 900 by 1440 becomes 1440 by 900.
    EXPECT_EQ(Screen::width(), 1440);
    EXPECT_EQ(Screen::height(), 900);

    // The book follows the phone as it is held; the way back turns it again.
    ASSERT_TRUE(t.clickButton(t.scene().find("EBStartBton1")));
    ASSERT_EQ(t.scene().name(), "EBook0");
    t.runFrames(2);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    // Under auto rotation the way the phone is held decides again, so the size returns to 900 by
    // 1440.
    EXPECT_EQ(Screen::width(), 900);
    EXPECT_EQ(Screen::height(), 1440);
    ASSERT_TRUE(t.clickButton(t.scene().find("BackToMainButton")));
    ASSERT_EQ(t.scene().name(), "Main");
    t.runFrames(2);
    EXPECT_EQ(Screen::width(), 1440);
    EXPECT_EQ(Screen::height(), 900);
}

TEST_F(ShellScenesTest, TheEBooksWayBackIsOnEveryPage) {
    go("EBStartBton1", "EBook0");
    auto* book = t.scene().findComponent<Ebook>();
    ASSERT_NE(book, nullptr);
    const int pages = book->totalPagesCounter;
    ASSERT_GT(pages, 1);
    // The page is checked before the click, so a book of 3 pages is checked on 1, 2 and 3 and gets
    // three clicks. The last click is made on the last page, where the button must still be
    // clickable.
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(book->currentPageID, page);
        Element* back = t.scene().find("BackToMainButton");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->activeInHierarchy()) << "page " << page;
        ASSERT_TRUE(t.clickButton(t.scene().find("NextPageButton")));
        t.runFrames(1);
    }
    // Leaves from wherever that last click led, so the way back is also used and not just seen.
    go("BackToMainButton", "Main");
}

TEST_F(ShellScenesTest, TheInteractiveScenesWayBackIsOnTheUnitListAndOverALesson) {
    go("StartBton1", "InterActive0");
    EXPECT_TRUE(t.scene().find("BouttonUnitsPanelPart1")->activeInHierarchy());
    ASSERT_TRUE(t.clickButton(t.scene().find("UnitsButtonsArray3")));
    // The first number in this name is that of the unit button clicked before it, here 3.
    ASSERT_TRUE(t.clickButton(t.scene().find("LessonsButtons2DimList3_1")));
    t.runFrames(1);
    EXPECT_TRUE(t.scene().find("LessonCanavas")->activeInHierarchy());
    go("BackToMainButton", "Main");
}

TEST_F(ShellScenesTest, TheCatalogueDebugSceneReadsTheSamplePack) {
    // Taken before loading, so that lines written while the scene loads are counted too.
    const size_t mark = t.logMark();
    ASSERT_TRUE(t.loadScene("CatalogueDebug"));
    t.runFrames(1);
    auto lines = t.logSince(mark);
    // More lines may follow, but the first two must exist before they are indexed.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "6");
    EXPECT_EQ(lines[1], "Welcome");
    go("BackToMainButton", "Main");
}

// The chapter list scrolls wherever the pointer is over it, also beside the part buttons and
// between the entries, by the wheel and by a drag, as the unit and lesson lists do.
TEST_F(ShellScenesTest, TheVideoListScrollsFromAnyPointOfIt) {
    go("YouTubeListButton", "YouTubeList");
    auto* bar = t.scene().find("Slider_scrollbar")->get<Scrollbar>();
    const Rect view = t.scene().find("ListView")->worldRect();
    // The gap between this entry's right edge and the view's is where the pointer goes. With edges
    // at x 900 and x 1300 it is put at x 1100, halfway up the view.
    const Rect part = t.scene().find("0_0")->worldRect();
    // The list starts at its top, which is value 1, so scrolling down shows as a smaller value.
    ASSERT_EQ(bar->value(), 1);
    // Right of the entries: no button or heading there.
    const Vec2 beside{(part.max().x + view.max().x) / 2, view.y + view.height / 2};

    auto& in = t.backend().input();
    in.position = beside;
    in.wheel = -1;
    t.runFrames(1);
    // The input is set by hand, so it is also cleared by hand; otherwise later frames could scroll
    // again.
    in.wheel = 0;
    EXPECT_LT(bar->value(), 1) << "the wheel";

    go("BackToMainButton", "Main");
    go("YouTubeListButton", "YouTubeList");
    // Going to the menu and back gives a new scene with the list at its top, so the drag is judged
    // apart from the wheel. The earlier bar went with the old scene and has to be looked up again.
    bar = t.scene().find("Slider_scrollbar")->get<Scrollbar>();
    t.press(beside);
    // Y grows upwards, so the drag pulls the list up, in steps to 50, 100, 150 and 200 above the
    // start. The release is at the last of these points.
    for (int i = 1; i <= 4; ++i) t.moveTo(beside + Vec2{0, 50.f * float(i)});
    t.release(beside + Vec2{0, 200});
    EXPECT_LT(bar->value(), 1) << "a drag";
}

// A pack of many lesson folders and books: every menu button lies on the screen, whole, with
// none over another, so each can be clicked. A short menu keeps its one column.
TEST(MainMenuLayoutTest, EveryButtonOfABigPackIsOnTheScreen) {
    // Two more buttons, for the videos and for closing, join each case. The menus therefore hold
    // 4, 12, 18 and 42 buttons, in 1, 1, 2 and 4 columns.
    const struct {
        int lessons, books;
        size_t columns;
    } cases[] = {{1, 1, 1}, {6, 4, 1}, {8, 8, 2}, {20, 20, 4}};
    for (const auto& c : cases) {
        // A new engine for each case, so that no folders of the case before are left in memory.
        test::TestEngine t;
        registerAppScenes();
        // The first folder has no number: three lessons are xml, xml1 and xml2, while their
        // buttons are StartBton1 to StartBton3.
        for (int i = 0; i < c.lessons; ++i)
            t.memory().addText((i == 0 ? std::string("xml") : "xml" + std::to_string(i)) + "/UnitsData.xml",
                               "<Units><Unit><U_Name>One</U_Name></Unit></Units>");
        // Books count from 0 with a number on the first too. One page picture is enough for a book
        // to get its button.
        for (int i = 0; i < c.books; ++i) t.memory().addTexture("ebook" + std::to_string(i) + "/pages/p_1.png", 60, 80);
        ASSERT_TRUE(t.loadScene("Main"));
        t.runFrames(1);
        std::vector<Element*> buttons;
        for (int i = 1; i <= c.lessons; ++i) buttons.push_back(t.scene().find("StartBton" + std::to_string(i)));
        for (int i = 1; i <= c.books; ++i) buttons.push_back(t.scene().find("EBStartBton" + std::to_string(i)));
        buttons.push_back(t.scene().find("YouTubeListButton"));
        buttons.push_back(t.scene().find("CloseAppButton"));
        // Distinct left edges, so buttons of one column count once if their x is exactly the same.
        std::set<float> columns;
        for (size_t i = 0; i < buttons.size(); ++i) {
            ASSERT_NE(buttons[i], nullptr) << i;
            const Rect a = buttons[i]->worldRect();
            columns.insert(a.x);
            EXPECT_GE(a.x, 0) << buttons[i]->name;
            EXPECT_GE(a.y, 0) << buttons[i]->name;
            EXPECT_LE(a.max().x, 1440) << buttons[i]->name;
            // Y grows upwards, so the 200 units kept for the title come off the top and leave 700.
            EXPECT_LE(a.max().y, 900 - 200) << buttons[i]->name;  // under the title
            // Keeps a full menu from being fitted in by making its buttons too low to use.
            EXPECT_GE(a.height, 36) << buttons[i]->name;
            // Starting at i + 1 compares each pair once and no button with itself.
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Rect b = buttons[j]->worldRect();
                // Two buttons are apart if one ends where the other begins, or before, along
                // either axis. Spans 0 to 100 and 100 to 200 pass; 0 to 100 and 99 to 199 pass
                // only if the heights don't meet.
                EXPECT_TRUE(a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y)
                    << buttons[i]->name << " and " << buttons[j]->name;
            }
        }
        EXPECT_EQ(columns.size(), c.columns) << c.lessons << " + " << c.books;
        // Hiding the container still hides every button.
        auto* menu = t.scene().findComponent<MainMenuScreen>();
        ASSERT_NE(menu, nullptr);
        // Hiding an element hides all below it, so it is enough that each button, in whichever
        // column, is somewhere under the container.
        for (Element* b : buttons) EXPECT_TRUE(b->isChildOf(menu->BottonContaner.get())) << b->name;
    }
}

}  // namespace
