// The chapter video list: the table, the list built from it, and the part buttons.

#include <gtest/gtest.h>

#include "platform/device/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/SceneRegistry.h"
#include "support/TestEngine.h"
#include "videolinks/YouTubeGoTo.h"
#include "videolinks/iStaticYouTubeLinks.h"

using namespace cb;

namespace {

// Pins the shape of the table that the list tests below count on: the part counts add up to 38,
// which with ten chapter headings gives their 48 entries.
TEST(iStaticYouTubeLinksTest, TenChaptersOfPlaceholderAddresses) {
    const size_t parts[] = {5, 4, 5, 5, 4, 2, 2, 4, 5, 2};
    // Fatal on purpose, since the loop indexes ten entries and would read past the end of a
    // shorter table.
    ASSERT_EQ(iStaticYouTubeLinks::UnitsVediosLinks.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        const std::string n = std::to_string(k + 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check. The colon keeps "Chapter 1: " from matching chapter 10.
        EXPECT_EQ(iStaticYouTubeLinks::UnitsNames[k].rfind("Chapter " + n + ": ", 0), 0u);
        EXPECT_GT(iStaticYouTubeLinks::UnitsNames[k].size(), ("Chapter " + n + ": ").size());
        ASSERT_EQ(iStaticYouTubeLinks::UnitsVediosLinks[k].size(), parts[k]) << n;
        for (size_t i = 0; i < parts[k]; ++i)
            EXPECT_EQ(iStaticYouTubeLinks::UnitsVediosLinks[k][i],
                      "https://example.org/coursebook/chapter-" + n + "/part-" + std::to_string(i + 1));
    }
}

class YouTubeGoToTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use links and content
    // without checking them again.
    void SetUp() override {
        registerAppScenes();
        ASSERT_TRUE(t.loadScene("YouTubeList"));
        t.runFrames(1);
        links = t.scene().findComponent<YouTubeGoTo>();
        ASSERT_NE(links, nullptr);
        content = links->Content.get();
        ASSERT_NE(content, nullptr);
    }
    Element* part(const std::string& name) { return content->find(name); }
    std::string labelOf(Element* e) { return e->findInChildren<Text>(true)->text; }
    // Keeps only the URL lines logged after the mark, in order, so a test compares just what its
    // own click opened.
    std::vector<std::string> opened(size_t mark) {
        std::vector<std::string> out;
        for (auto& l : t.logSince(mark))
            if (l.rfind("Opening URL: ", 0) == 0) out.push_back(l);
        return out;
    }

    test::TestEngine t;
    YouTubeGoTo* links = nullptr;
    Element* content = nullptr;
};

TEST_F(YouTubeGoToTest, TheListIsExactlyAsHighAsItsEntriesAndStartsAtTheTop) {
    // 48 entries of 60 each give 2880.
    EXPECT_EQ(links->ContentVedioHight, 2880);
    EXPECT_EQ(content->size().y, 2880);
    EXPECT_EQ(content->childCount(), 48u);
    // The templates sit outside the list, hidden.
    EXPECT_FALSE(links->PrefAppForUnitBttn->isChildOf(content));
    EXPECT_FALSE(links->PrefAppForVedioBttn->isChildOf(content));
    EXPECT_FALSE(links->PrefAppForUnitBttn->activeSelf());
    EXPECT_FALSE(links->PrefAppForVedioBttn->activeSelf());

    EXPECT_EQ(links->Slider_scrollbar->value(), 1);
    auto* scroll = t.scene().findComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Entry j lies j x 60 below the list's top, one after the other without gaps.
    const Rect view = scroll->viewElement()->worldRect();
    // World y grows upwards here, so a rectangle's top edge is y + height.
    const Rect top = content->worldRect();
    EXPECT_FLOAT_EQ(top.y + top.height, view.y + view.height);
    auto entries = content->children();
    for (size_t j = 0; j < entries.size(); ++j) {
        const Rect r = entries[j]->worldRect();
        EXPECT_FLOAT_EQ(r.height, 60) << j;
        // Measured downwards from the list's top edge: entry 3 must start 180 below it.
        EXPECT_FLOAT_EQ(top.y + top.height - (r.y + r.height), 60.f * float(j)) << entries[j]->name;
    }
    EXPECT_EQ(labelOf(entries[0]), iStaticYouTubeLinks::UnitsNames[0]);
    // Entry 0 is the first chapter's heading and entries 1 to 5 are its parts, so entry 3 is part
    // 3, named with zero-based indices. Entry 6 is then the next heading.
    EXPECT_EQ(entries[3]->name, "0_2");
    EXPECT_EQ(labelOf(entries[3]), "Part 3");
    EXPECT_EQ(labelOf(entries[6]), iStaticYouTubeLinks::UnitsNames[1]);
}

// Names and ids count from zero while labels and addresses count from one, so "5_1" is chapter 6,
// part 2.
TEST_F(YouTubeGoToTest, ChapterSixHasTwoPartsAndItsSecondOpensEntryOneOfListFive) {
    ASSERT_NE(part("5_0"), nullptr);
    ASSERT_NE(part("5_1"), nullptr);
    EXPECT_EQ(part("5_2"), nullptr);
    EXPECT_EQ(labelOf(part("5_0")), "Part 1");
    EXPECT_EQ(labelOf(part("5_1")), "Part 2");

    const size_t mark = t.logMark();
    ASSERT_TRUE(t.clickButton(part("5_1")));
    EXPECT_EQ(opened(mark), std::vector<std::string>{"Opening URL: https://example.org/coursebook/chapter-6/part-2"});
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{iStaticYouTubeLinks::UnitsVediosLinks[5][1]});
    EXPECT_EQ(links->CurrentunitID, 5);
    EXPECT_EQ(links->CurrentLessonID, 1);
    // The list stays as it was.
    EXPECT_EQ(content->childCount(), 48u);
    EXPECT_EQ(links->ContentVedioHight, 2880);
}

TEST_F(YouTubeGoToTest, AButtonOpensWhatItsNameSaysWhenClicked) {
    Element* button = part("5_1");
    // Renaming after the list is built shows that the target is read from the element's name at
    // click time, not fixed when the button was made.
    button->name = "2_0";
    const size_t mark = t.logMark();
    ASSERT_TRUE(t.clickButton(button));
    EXPECT_EQ(opened(mark), std::vector<std::string>{"Opening URL: https://example.org/coursebook/chapter-3/part-1"});
    EXPECT_EQ(links->CurrentunitID, 2);
    EXPECT_EQ(links->CurrentLessonID, 0);
}

TEST_F(YouTubeGoToTest, ANameThatNamesNoEntryOpensNothingAndSaysWhichElement) {
    // Ids 3 and 4 match neither the zero defaults nor numbers in the bad names below, so a stray
    // write would show.
    ASSERT_TRUE(t.clickButton(part("3_4")));  // chapter 4, part 5: sets the ids
    // The pointer is fetched once because the element can no longer be found as "1_1" after the
    // first rename.
    Element* button = part("1_1");
    // In order: part past the chapter's end, chapter past the table's end, negative part,
    // non-numeric chapter, too many pieces, no separator, empty chapter, empty part, and a number
    // too large for 32 bits.
    for (const char* name : {"5_2", "10_0", "0_-1", "x_1", "1_2_3", "12", "_1", "1_", "99999999999_0"}) {
        button->name = name;
        const size_t mark = t.logMark();
        ASSERT_TRUE(t.clickButton(button)) << name;
        // Compares the whole log since the mark, so an extra line such as an opened URL fails too.
        EXPECT_EQ(t.logSince(mark),
                  std::vector<std::string>{"The part button '" + std::string(name) + "' names no video of the chapter table"});
        EXPECT_EQ(links->CurrentunitID, 3) << name;
        EXPECT_EQ(links->CurrentLessonID, 4) << name;
    }
    // The one address comes from the valid click at the start.
    EXPECT_EQ(Application::openedUrls().size(), 1u);
}

}  // namespace
