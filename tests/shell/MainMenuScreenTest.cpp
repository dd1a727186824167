// The main menu: its buttons from the pack's folders, what they load, the loading sign.

#include <gtest/gtest.h>

#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ShellScenes.h"
#include "shell/MainMenuScreen.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

// Shared by each fake interactive folder in these tests; no check here reads the unit itself, only
// whether its folder yields a button.
constexpr const char* kCatalogue = "<Units><Unit><U_Name>One</U_Name></Unit></Units>";

class MainMenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override { registerAppScenes(); }
    // Files must be in t.memory() before this call, because the buttons are in place once its
    // single frame has run. A failed ASSERT leaves only this helper, not the test that called it.
    void start() {
        ASSERT_TRUE(t.loadScene("Main"));
        menu = t.scene().findComponent<MainMenuScreen>(true);
        ASSERT_NE(menu, nullptr);
        t.runFrames(1);
    }
    Element* find(const std::string& name) { return t.scene().find(name, true); }
    std::string labelOf(const std::string& name) {
        Element* e = find(name);
        return e ? e->findInChildren<Text>(true)->text : "<none>";
    }

    test::TestEngine t;
    // Belongs to the scene that start() loaded and is not refreshed by later loads, so after
    // another loadScene the tests look buttons up by name instead.
    MainMenuScreen* menu = nullptr;
};

// One engine per pack, so no fixture.
TEST(MainMenuFoldersTest, OneButtonPerFolderUpToTheFirstMissingOne) {
    // In the first case xml and xml1 count, the gap at xml2 ends the run and xml3 is not reached,
    // giving 2. In the second, ebook0 and ebook1 have a page 1, as png or jpg, but ebook2 has only
    // page 2, giving 2 books. In the third, ebook0 lacks page 1, so the valid ebook1 behind it
    // does not count either.
    const struct {
        std::vector<std::string> files;
        size_t lessons, books;
    } cases[] = {
        {{"xml/UnitsData.xml", "xml1/UnitsData.xml", "xml3/UnitsData.xml"}, 2, 0},
        {{"xml/UnitsData.xml", "ebook0/pages/p_1.png", "ebook1/pages/p_1.jpg", "ebook2/pages/p_2.png"}, 1, 2},
        // Without "xml" the run of interactive folders is empty; a book needs its page 1.
        {{"xml1/UnitsData.xml", "ebook0/pages/p_2.png", "ebook1/pages/p_1.png"}, 0, 0},
    };
    for (const auto& c : cases) {
        test::TestEngine fresh;
        registerAppScenes();
        for (const auto& f : c.files) {
            // The suffix decides the kind of resource: catalogues are stored as text, pages as
            // textures.
            if (f.ends_with(".xml"))
                fresh.memory().addText(f, kCatalogue);
            else
                fresh.memory().addTexture(f, 60, 80);
        }
        ASSERT_TRUE(fresh.loadScene("Main"));
        fresh.runFrames(1);
        auto* m = fresh.scene().findComponent<MainMenuScreen>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->StartBton.size(), c.lessons) << c.files[0];
        EXPECT_EQ(m->EBStartBton.size(), c.books) << c.files[0];
        // List positions start at 0 but the names at 1, so StartBton[0] must be called StartBton1.
        for (size_t i = 0; i < c.lessons; ++i)
            EXPECT_EQ(m->StartBton[i]->go().name, "StartBton" + std::to_string(i + 1));
        for (size_t i = 0; i < c.books; ++i)
            EXPECT_EQ(m->EBStartBton[i]->go().name, "EBStartBton" + std::to_string(i + 1));
        // Looks for the number just past the last one, which would reveal a button that exists in
        // the scene but is missing from the list.
        EXPECT_EQ(fresh.scene().find("StartBton" + std::to_string(c.lessons + 1), true), nullptr);
        EXPECT_EQ(fresh.scene().find("EBStartBton" + std::to_string(c.books + 1), true), nullptr);
        // The chapter videos and exit are always there.
        EXPECT_NE(fresh.scene().find("YouTubeListButton"), nullptr);
        EXPECT_NE(fresh.scene().find("CloseAppButton"), nullptr);
    }
}

TEST_F(MainMenuScreenTest, LabelsComeFromTheFoldersTitleOrNameTheKindAndNumber) {
    t.memory().addText("xml/UnitsData.xml", kCatalogue);
    // Only the first line counts, with the spaces around it removed.
    t.memory().addText("xml/title.txt", "  Grammar practice \nsecond line\n");
    t.memory().addText("xml1/UnitsData.xml", kCatalogue);
    // The first line is empty here, so the label falls back to the kind and the button number:
    // folder xml1 is button 2.
    t.memory().addText("xml1/title.txt", "\n");
    t.memory().addTexture("ebook0/pages/p_1.png", 60, 80);
    t.memory().addText("ebook0/title.txt", "Student's book");
    start();
    EXPECT_EQ(labelOf("StartBton1"), "Grammar practice");
    EXPECT_EQ(labelOf("StartBton2"), "Interactive lessons 2");
    EXPECT_EQ(labelOf("EBStartBton1"), "Student's book");
    EXPECT_EQ(labelOf("YouTubeListButton"), "Chapter videos");
    EXPECT_EQ(labelOf("CloseAppButton"), "Exit");
}

TEST_F(MainMenuScreenTest, StartsInLandscapeWithTheButtonsShownAndTheSignHidden) {
    t.memory().addText("xml/UnitsData.xml", kCatalogue);
    // Set to something other than the expected value, so that the later check proves the menu
    // changed it.
    Screen::setOrientation(ScreenOrientation::AutoRotation);
    const size_t mark = t.logMark();
    start();
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"With name of the god"});
    EXPECT_TRUE(find("BottonContaner")->activeInHierarchy());
    EXPECT_FALSE(find("LoadingSign")->activeSelf());
    EXPECT_EQ(menu->BottonContaner.get(), find("BottonContaner"));
    EXPECT_EQ(&menu->LoadingSign->go(), find("LoadingSign"));
}

TEST_F(MainMenuScreenTest, InteractiveButtonNLoadsInterActiveNMinus1BehindTheLoadingSign) {
    t.memory().addText("xml/UnitsData.xml", kCatalogue);
    t.memory().addText("xml1/UnitsData.xml", kCatalogue);
    start();
    // Taken after start(), which keeps the menu's own opening line out of the comparison.
    const size_t mark = t.logMark();
    // The frame of the click shows the sign; the load is carried out after it is drawn.
    t.duringNextFrame([&] {
        // Index 1 is the second button, hence InterActive1. The checks sit inside the same frame
        // because the menu's elements are replaced once the load is carried out.
        menu->StartBton[1]->Press();
        EXPECT_FALSE(find("BottonContaner")->activeSelf());
        EXPECT_TRUE(find("LoadingSign")->activeSelf());
    });
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"working............."});
    EXPECT_EQ(t.scene().name(), "InterActive1");
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);

    // Returns to a newly loaded menu to cover the lower end of the numbering: button 1 loads
    // InterActive0.
    ASSERT_TRUE(t.loadScene("Main"));
    t.runFrames(1);
    ASSERT_TRUE(t.clickButton(t.scene().find("StartBton1")));
    EXPECT_EQ(t.scene().name(), "InterActive0");
}

TEST_F(MainMenuScreenTest, TheThirdEBookButtonLoadsEBook2WithAutoRotation) {
    // Creates ebook0 to ebook2, an unbroken run, so button 3 stands for folder number 2.
    for (int i = 0; i < 3; ++i) t.memory().addTexture("ebook" + std::to_string(i) + "/pages/p_1.png", 60, 80);
    start();
    ASSERT_EQ(menu->EBStartBton.size(), 3u);
    const size_t mark = t.logMark();
    t.duringNextFrame([&] {
        ASSERT_TRUE(t.scene().find("EBStartBton3"));
        t.scene().find("EBStartBton3")->get<Button>()->Press();
        EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
        EXPECT_FALSE(find("BottonContaner")->activeSelf());
        EXPECT_TRUE(find("LoadingSign")->activeSelf());
    });
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"working............."});
    EXPECT_EQ(t.scene().name(), "EBook2");
}

TEST_F(MainMenuScreenTest, TheVideoButtonOpensTheListInLandscapeAndExitQuits) {
    // No folders are added, so this also shows that these two buttons work in an empty pack.
    start();
    // Differs from both the menu's and the list's orientation, so LandscapeLeft below must come
    // from the click or the scene it opens.
    Screen::setOrientation(ScreenOrientation::Portrait);
    const size_t mark = t.logMark();
    ASSERT_TRUE(t.clickButton(find("YouTubeListButton")));
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"YouTubeList............."});
    EXPECT_EQ(t.scene().name(), "YouTubeList");
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);

    ASSERT_TRUE(t.loadScene("Main"));
    t.runFrames(1);
    // Checked before the click so that a quit request left over from earlier cannot satisfy the
    // last check.
    EXPECT_FALSE(Application::quitRequested());
    ASSERT_TRUE(t.clickButton(find("CloseAppButton")));
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
