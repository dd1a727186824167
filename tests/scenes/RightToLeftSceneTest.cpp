// A right-to-left pack in the interactive-lesson scene, and a right-to-left e-book: how the
// direction is found, the mirrored screens (element positions as the dump gives them), the
// answer rows read from the right, the swipe turned round; and the bundled right-to-left
// folder xml1 rendered, compared with committed pictures and, where pango-view is installed,
// with its header, step text and slot labels laid out by Pango.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <map>

#include "app/ElementDump.h"
#include "catalogue/CatalogueScene.h"
#include "ebook/Ebook.h"
#include "lesson/LessonTestScene.h"
#include "platform/backends/ScreenshotCompare.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/scene/Canvas.h"
#include "platform/ui/RawImage.h"
#include "scenes/SceneRegistry.h"
#include "support/PangoReference.h"

using namespace cb;
using namespace cb::testing;

namespace {

const std::string kArabicUnit = "\xd8\xa7\xd9\x84\xd8\xad\xd9\x8a\xd9\x88\xd8\xa7\xd9\x86\xd8\xa7\xd8\xaa";  // الحيوانات
const std::string kHebrewUnit = "\xd7\x97\xd7\x99\xd7\x95\xd7\xaa";                                          // חיות

// The centre x of an element's drawn rectangle, as the element dump writes it.
double dumpedCentreX(const Element& e) {
    Json j = dumpElement(e);
    const Json* rect = j.find("rect");
    const Json* world = rect ? rect->find("worldRect") : nullptr;
    if (!world || !world->isArray() || world->arr().size() != 4) {
        ADD_FAILURE() << e.name << " has no worldRect in its dump";
        return 0;
    }
    return world->arr()[0].num() + world->arr()[2].num() / 2;
}

class RightToLeftSceneTest : public CatalogueScene {
protected:
    // A pack of one Latin unit of two lessons (a matching step, then the other kinds), with
    // the catalogue's extra element `direction` (may be empty).
    void openPack(const std::string& direction) {
        t.reset();  // one engine at a time
        auto& pack = useMemoryPack();
        pack.addText("xml/UnitsData.xml", "<UnitsData>" + direction +
                                              "<Unit><U_Name>Words</U_Name><Lesson1>One</Lesson1>"
                                              "<Lesson2>Two</Lesson2></Unit></UnitsData>");
        ParagraphDef match{"MCH", "Match", {{"Animals", "Cat_SBR_Dog_SBR_Cow_SBR_Kitten_SBR_Puppy_SBR_Calf"}}};
        ParagraphDef choices{"MCQ", "Choose", {{"Which?", "A_SBR_B_SBR_C"}}};
        pack.addText("xml/units/unit1/lesson1/data.xml", lessonXml({match, choices}));
        pack.addText("xml/units/unit1/lesson2/data.xml", lessonXml({match}));
        start();
    }
    // Centre x of every element of the list on the unit list and in lesson 1.
    std::map<std::string, double> positions() {
        static const char* names[] = {"BackButton", "BackButton_Units", "ExitButton", "BouttonUnitsPanelPart1",
                                      "BouttonUnitsPanelPart2", "CatalogueListScrollbar", "LessonNameTextObject",
                                      "CurentStepText", "AoutPToggleCom", "PrevLessonButton", "PrevParagraphButton",
                                      "PrevButton", "NextButton", "NextParagraphButton", "NextLessonButton",
                                      "TrueButton", "FalseButton", "CompleteInputTextField", "CheckMyAnsweButton",
                                      "right_AnswersCaseImageObject", "RepeateButton"};
        std::map<std::string, double> at;
        for (const char* n : names) {
            Element* e = find(n);
            if (!e) {
                ADD_FAILURE() << n << " is missing";
                continue;
            }
            at[n] = dumpedCentreX(*e);
        }
        return at;
    }
    // Slot centres of the first row, in the order of the row's positions (slot 1 first).
    std::vector<double> firstRowSlots() {
        std::vector<double> xs;
        for (int i = 0; i < 3; ++i) xs.push_back(dumpedCentreX(player->ConnectRawImageArray[size_t(i)]->go()));
        return xs;
    }
};

TEST_F(RightToLeftSceneTest, TheCatalogueSaysItsDirectionOrTheFirstUnitsNameDecides) {
    struct Case {
        const char* name;
        std::string direction;  // the Direction element, or ""
        std::string firstUnit, secondUnit;
        bool rtl;
    };
    const Case cases[] = {
        {"said rtl, Latin names", "<Direction>rtl</Direction>", "Words", "More", true},
        {"said with spaces and capitals", "<Direction> RTL\n</Direction>", "Words", "More", true},
        {"said ltr, Arabic names", "<Direction>ltr</Direction>", kArabicUnit, kHebrewUnit, false},
        {"not said, an Arabic first unit", "", kArabicUnit, "Words", true},
        {"not said, a Hebrew first unit", "", "12 " + kHebrewUnit, "Words", true},
        {"not said, a Latin first unit", "", "Words", kHebrewUnit, false},
        {"something else", "<Direction>right</Direction>", "Words", "More", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.reset();  // one engine at a time
        Log::clear();
        auto& pack = useMemoryPack();
        pack.addText("xml/UnitsData.xml", "<UnitsData>" + c.direction + "<Unit><U_Name>" + c.firstUnit +
                                              "</U_Name></Unit><Unit><U_Name>" + c.secondUnit +
                                              "</U_Name></Unit></UnitsData>");
        start();
        EXPECT_EQ(app->RightToLeft, c.rtl);
        // The direction is no unit: the catalogue reads its two units as before.
        EXPECT_EQ(app->CountOfUnit, 2);
        EXPECT_TRUE(logged("Number of Units: 2"));
        EXPECT_TRUE(logged("Reading Done"));
        Json state = dumpElement(app->go());
        bool found = false;
        for (const Json& comp : state.find("components")->arr())
            if (const Json* rtl = comp.find("RightToLeft")) found = rtl->boolean() == c.rtl;
        EXPECT_TRUE(found) << "the dump shows the direction";
    }
    // A catalogue that cannot be read stays left to right.
    t.reset();
    useMemoryPack();
    start();
    EXPECT_FALSE(app->RightToLeft);
}

TEST_F(RightToLeftSceneTest, ARightToLeftPackIsTheLeftToRightScreenMirrored) {
    openPack("");
    ASSERT_FALSE(app->RightToLeft);
    app->UnitButtonClicked(1);
    app->LessonButtonClicked(1);
    frames(2);
    const auto ltr = positions();
    const auto ltrRow = firstRowSlots();
    const std::string nextCaption = labelOf(player->NextButton);

    openPack("<Direction>rtl</Direction>");
    ASSERT_TRUE(app->RightToLeft);
    app->UnitButtonClicked(1);
    app->LessonButtonClicked(1);
    frames(2);
    const auto rtl = positions();
    const double width = Screen::width();
    for (const auto& [name, x] : ltr) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(rtl.at(name), width - x, 1.0);
    }
    // "Next" is on the left of "Previous", the unit list starts at the right.
    EXPECT_LT(rtl.at("NextButton"), rtl.at("PrevButton"));
    EXPECT_GT(ltr.at("NextButton"), ltr.at("PrevButton"));
    EXPECT_GT(rtl.at("BouttonUnitsPanelPart1"), rtl.at("BouttonUnitsPanelPart2"));
    EXPECT_GT(rtl.at("BackButton"), width / 2);
    // Arrows point the way the buttons go; names stay.
    EXPECT_EQ(nextCaption, "Next >");
    EXPECT_EQ(labelOf(player->NextButton), "< Next");
    EXPECT_EQ(labelOf(player->PrevButton), "Previous >");
    EXPECT_EQ(labelOf(app->BackButton), "Back >");
    EXPECT_EQ(player->NextButton->go().name, "NextButton");

    // Matching rows read from the right: position 1 of a row is its rightmost slot.
    const auto rtlRow = firstRowSlots();
    EXPECT_LT(ltrRow[0], ltrRow[1]);
    EXPECT_LT(ltrRow[1], ltrRow[2]);
    EXPECT_GT(rtlRow[0], rtlRow[1]);
    EXPECT_GT(rtlRow[1], rtlRow[2]);
    // The pairs are judged as before: slot 1 with the slot that shows its partner.
    frames(player->NumberofFrameWaitttingAfterNextParagraph);
    player->SkipForwardSubParagraphs();
    frames(2);
    const double first = dumpedCentreX(*player->ChoosesTextBTNArray[0]);
    const double second = dumpedCentreX(*player->ChoosesTextBTNArray[1]);
    EXPECT_GT(first, second) << "choice 1 is the rightmost";
}

TEST_F(RightToLeftSceneTest, ALeftToRightPackIsLeftAsBuilt) {
    openPack("");
    EXPECT_EQ(labelOf(app->BackButton), "< Back");
    EXPECT_LT(dumpedCentreX(*find("BackButton")), Screen::width() / 2.0);
    EXPECT_LT(dumpedCentreX(*find("BouttonUnitsPanelPart1")), dumpedCentreX(*find("BouttonUnitsPanelPart2")));
}

// ---------------------------------------------------------------- e-book

struct BookCase {
    const char* name;
    std::string direction;  // contents of ebook1/Direction.txt, or "" for no file
    bool rtl;
};

TEST(RightToLeftEbookTest, ADirectionFileTurnsTheSwipeAndTheButtonsRound) {
    registerAppScenes();
    const BookCase cases[] = {
        {"no Direction file", "", false},
        {"rtl", "rtl\n", true},
        {"ltr", "ltr", false},
    };
    for (const BookCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngine t(test::TestEngine::Options{.width = 1440, .height = 900});
        for (int n = 1; n <= 3; ++n) t.memory().addTexture("ebook1/pages/p_" + std::to_string(n) + ".png", 30, 40);
        if (!c.direction.empty()) t.memory().addText("ebook1/Direction.txt", c.direction);
        ASSERT_TRUE(t.loadScene("EBook1"));
        t.runFrames(2);
        auto* book = t.scene().findComponent<Ebook>(true);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->RightToLeft, c.rtl);
        ASSERT_EQ(book->totalPagesCounter, 3);
        // A pull past the left edge (value 0) goes forward in a left-to-right book, back in a
        // right-to-left one; NextPage always goes forward.
        book->currentPageID = 2;
        book->DragingCase(0, 0.5f, 1);
        EXPECT_EQ(book->currentPageID, c.rtl ? 1 : 3);
        book->currentPageID = 2;
        book->DragingCase(1, 0.5f, 1);
        EXPECT_EQ(book->currentPageID, c.rtl ? 3 : 1);
        book->DragingCase(0.5f, 0.5f, 1);  // not at an edge: nothing
        EXPECT_EQ(book->currentPageID, c.rtl ? 3 : 1);
        t.runFrames(1);
        Element* next = t.scene().find("NextPageButton", true);
        Element* prev = t.scene().find("PrevPageButton", true);
        ASSERT_TRUE(next && prev);
        EXPECT_EQ(dumpedCentreX(*next) < dumpedCentreX(*prev), c.rtl);
        EXPECT_EQ(next->findInChildren<Text>(true)->text, c.rtl ? "<" : ">");
        book->currentPageID = 1;
        next->get<Button>()->Press();
        EXPECT_EQ(book->currentPageID, 2);
    }
}

// ---------------------------------------------------------------- the bundled xml1 folder

RgbaImage render(const Scene& scene) { return test::renderOrFail(scene, Screen::width(), Screen::height()); }

// Ink of the picture inside a world rectangle: dark (or, on coloured controls, light) pixels.
struct Ink {
    int left = -1, right = -1;
    std::vector<double> columns;
};
Ink inkIn(const RgbaImage& img, const Rect& world, bool light) {
    const int x0 = std::max(0, int(std::ceil(world.x))), x1 = std::min(img.width - 1, int(world.max().x) - 1);
    const int y0 = std::max(0, img.height - int(world.max().y)),
              y1 = std::min(img.height - 1, img.height - int(std::ceil(world.y)) - 1);
    std::vector<double> col(size_t(std::max(0, x1 - x0 + 1)), 0);
    Ink ink;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            const double v = (p[0] + p[1] + p[2]) / (3 * 255.0);
            const double amount = light ? v : 1 - v;
            if (amount < 0.6) continue;
            col[size_t(x - x0)] += amount;
            if (ink.left < 0) ink.left = x;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    if (ink.left >= 0) ink.columns.assign(col.begin() + (ink.left - x0), col.begin() + (ink.right - x0) + 1);
    return ink;
}
using test::correlation;
using test::resampled;

// The ink profile, left to right, of a text laid out by pango-view in DejaVu Sans at px pixels.
std::optional<Ink> pangoInk(const std::string& text, int px, bool bold, const std::string& name) {
    auto img = test::pangoRendering(text, bold ? "DejaVu Sans Bold" : "DejaVu Sans", px, name);
    if (!img) return std::nullopt;
    return inkIn(*img, Rect{0, 0, float(img->width), float(img->height)}, false);
}

// 32 columns, each with its neighbours: the hinting of thin strokes at small sizes may move a
// stroke by a pixel, which must not count; a letter in another place must.
std::vector<double> profile(const Ink& ink) {
    std::vector<double> v = resampled(ink.columns, 32), out(32, 0);
    for (size_t i = 0; i < v.size(); ++i) out[i] = v[i] + (i > 0 ? v[i - 1] : 0) + (i + 1 < v.size() ? v[i + 1] : 0);
    return out;
}

// The label's text laid out by pango-view at the label's pixel size, compared with what our
// renderer drew inside the label: about as wide, and the same profile of ink from left to
// right, clearly closer than the same letters forced into left-to-right order. Skipped
// without pango-view.
void expectLikePango(const RgbaImage& shot, const Text& label, bool light, const std::string& name) {
    if (!test::havePangoView()) {
        GTEST_SKIP() << "pango-view is not installed";
    }
    const int px = int(std::lround(label.fontSize * Canvas::scaleFactor()));
    const bool bold = label.fontStyle == FontStyle::Bold;
    auto theirs = pangoInk(label.text, px, bold, name);
    auto forced = pangoInk("\xe2\x80\xad" + label.text + "\xe2\x80\xac", px, bold, name + "-ltr");
    ASSERT_TRUE(theirs && forced);
    Ink ours = inkIn(shot, label.go().worldRect(), light);
    ASSERT_GE(ours.left, 0) << name << ": nothing drawn";
    ASSERT_GE(theirs->left, 0);
    const double wa = ours.right - ours.left + 1, wb = theirs->right - theirs->left + 1;
    EXPECT_NEAR(wa / wb, 1.0, 0.08) << name << ": " << wa << " pixels wide here, " << wb << " in Pango's";
    const double r = correlation(profile(ours), profile(*theirs));
    const double wrong = correlation(profile(ours), profile(*forced));
    EXPECT_GT(r, 0.7) << name << ": the ink profile correlates only " << r << " with Pango's";
    EXPECT_GT(r, wrong + 0.15) << name << ": " << r << " with Pango's, " << wrong << " with the letters left to right";
}

class RightToLeftSampleTest : public CatalogueScene {
protected:
    void open() {
        useContentPack(1440, 900);
        start(1);
        ASSERT_TRUE(app->RightToLeft);
        ASSERT_EQ(app->XmlFolder, "xml1");
    }
};

TEST_F(RightToLeftSampleTest, ArabicHeaderAndAStepTextWithANumber) {
    open();
    app->UnitButtonClicked(1);
    player->AoutPToggleCom->setIsOn(false);
    frames(player->NumberofFrameWaitttingAfterNextParagraph);
    player->NextParagraph();  // step 2: "I have 3 cats and one dog."
    t->runSeconds(4.5);
    ASSERT_EQ(player->CurentStepText->text, "2 - 10");
    ASSERT_NE(player->ParegraphSubTextObject->text.find(" 3 "), std::string::npos);
    const RgbaImage shot = render(t->scene());
    EXPECT_EQ(test::matchReference(shot, "rtl-arabic-step"), "");
    expectLikePango(shot, *player->HeaderTextObject, false, "header");
    expectLikePango(shot, *player->ParegraphSubTextObject, false, "step-text");
}

TEST_F(RightToLeftSampleTest, HebrewMatchingStep) {
    open();
    app->UnitButtonClicked(2);
    player->AoutPToggleCom->setIsOn(false);
    for (int i = 0; i < 5; ++i) {
        frames(player->NumberofFrameWaitttingAfterNextParagraph);
        player->SkipForwardSubParagraphs();
    }
    t->runSeconds(1.5);
    ASSERT_TRUE(player->ConnectMainPanel->activeInHierarchy());
    const RgbaImage shot = render(t->scene());
    EXPECT_EQ(test::matchReference(shot, "rtl-hebrew-matching"), "");
    int checked = 0;
    for (auto& slot : player->ConnectTextArray)
        if (slot->go().activeInHierarchy() && slot->text.size() >= 8 && checked < 2)  // four letters or more
            expectLikePango(shot, *slot, true, "slot" + std::to_string(++checked));
    EXPECT_EQ(checked, 2);
}

}  // namespace
