// The real interactive-lesson scene on the bundled pack, rendered headless: its screens
// compared with committed pictures (so a layout break in the scene fails the build), and what
// a learner sees of its labels. Regenerate the pictures after an intended change with
// COURSEBOOK_UPDATE_SCREENSHOTS=1 and look at them before committing.

#include <gtest/gtest.h>

#include "catalogue/CatalogueScene.h"
#include "lesson/LessonTestScene.h"
#include "platform/backends/ScreenshotCompare.h"
#include "platform/backends/desktop/Renderer.h"

using namespace cb;
using namespace cb::testing;

namespace {

RgbaImage render(const Scene& scene) { return test::renderOrFail(scene, Screen::width(), Screen::height()); }

// The white ink of a label drawn on a coloured control: the rows of the control that hold
// some (grouped into text lines) and the columns the ink spans.
struct Ink {
    int lines = 0;
    int left = 0, right = -1;  // columns, in pixels from the left
};
// The ink of a label: pixels that `isInk` picks inside the world rectangle.
template <class F>
Ink inkOf(const RgbaImage& img, const Rect& world, F isInk) {
    // World rectangles count from the bottom; picture rows from the top.
    const int x0 = int(std::ceil(world.x)), x1 = int(world.max().x) - 1;
    const int y0 = img.height - int(world.max().y), y1 = img.height - int(std::ceil(world.y)) - 1;
    Ink ink;
    ink.left = img.width;
    bool inLine = false;
    for (int y = std::max(0, y0); y <= std::min(y1, img.height - 1); ++y) {
        bool row = false;
        for (int x = std::max(0, x0); x <= std::min(x1, img.width - 1); ++x) {
            const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            if (isInk(p)) {
                row = true;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        if (row && !inLine) ++ink.lines;
        inLine = row;
    }
    return ink;
}
Ink whiteInk(const RgbaImage& img, const Rect& world) {
    return inkOf(img, world, [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; });
}
// Dark text on the light lesson background.
Ink darkInk(const RgbaImage& img, const Rect& world) {
    return inkOf(img, world, [](const uint8_t* p) { return p[0] + p[1] + p[2] < 450; });
}

class InterActiveLabelsTest : public CatalogueScene {};

// Long labels of choices and matching slots break between words onto further lines, shrink
// when those do not fit, and a word wider than its control shrinks: every label is drawn
// inside its control, in the lines it should take. The header takes two lines.
TEST_F(InterActiveLabelsTest, LongLabelsWrapThenShrinkInsideTheirControls) {
    auto& pack = useMemoryPack();
    pack.addText("xml/UnitsData.xml", catalogueXml({"<U_Name>Words</U_Name>"}));
    const std::string longHeader = "A header that an author wrote far too long for one line of the lesson screen";
    ParagraphDef choices{"MCQ", longHeader,
                         {{"The cup is...", "On the kitchen table_SBR_Up_SBR_The children play in the garden_SBR_"
                                            "Extraordinarily"}}};
    ParagraphDef match{"MCH", "Match", {{"Animals", "Hippopotamus_SBR_The children play in the garden_SBR_Calf_SBR_Kitten"}}};
    pack.addText("xml/units/unit1/lesson1/data.xml", lessonXml({choices, match}));
    start();
    tap(app->UnitsButtonsArray[0]);
    player->AoutPToggleCom->setIsOn(false);
    t->runSeconds(1.2);  // the header has faded in

    auto expectInside = [&](Element& control, const std::string& text, int lines) {
        Text* label = control.findInChildren<Text>(true);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text, text);
        const Rect r = control.worldRect();
        const Ink ink = whiteInk(render(t->scene()), r);
        EXPECT_EQ(ink.lines, lines) << text;
        EXPECT_GT(ink.left, r.x) << text;
        EXPECT_LT(ink.right, r.max().x) << text;
    };
    auto choiceShowing = [&](const std::string& text) -> Element& {
        for (auto& b : player->ChoosesTextBTNArray)
            if (b->activeInHierarchy() && b->findInChildren<Text>(true)->text == text) return *b;
        ADD_FAILURE() << "no choice shows " << text;
        return *player->ChoosesTextBTNArray[0];
    };
    const struct {
        std::string text;
        int lines;
    } choiceCases[] = {
        {"Up", 1},
        {"On the kitchen table", 2},             // fits one line only smaller: it wraps instead
        {"The children play in the garden", 2},  // two lines, smaller
        {"Extraordinarily", 1},                  // one word wider than the button: smaller, whole
    };
    for (const auto& c : choiceCases) expectInside(choiceShowing(c.text), c.text, c.lines);

    const Rect header = player->HeaderTextObject->go().worldRect();
    const Ink headerInk = darkInk(render(t->scene()), header);
    EXPECT_EQ(headerInk.lines, 2);
    EXPECT_GT(headerInk.left, header.x);
    EXPECT_LT(headerInk.right, header.max().x);

    frames(player->NumberofFrameWaitttingAfterNextParagraph);
    press(player->NextParagraphButton);
    frames(2);
    auto slotShowing = [&](const std::string& text) -> Element& {
        for (auto& label : player->ConnectTextArray)
            if (label->go().activeInHierarchy() && label->text == text) return *label->go().parent();
        ADD_FAILURE() << "no slot shows " << text;
        return player->ConnectRawImageArray[0]->go();
    };
    expectInside(slotShowing("Hippopotamus"), "Hippopotamus", 1);
    expectInside(slotShowing("The children play in the garden"), "The children play in the garden", 4);
    expectInside(slotShowing("Kitten"), "Kitten", 1);
}

// The screens on small windows: 576 x 360 is the reference canvas at 0.4; 480 x 360 is 4:3.
class InterActiveScreenshotTest : public CatalogueScene {
protected:
    void open(int width, int height) {
        useContentPack(width, height);
        start();
        frames(1);
    }
    Element* slotShowing(const std::string& text) {
        for (auto& label : player->ConnectTextArray)
            if (label->go().activeInHierarchy() && label->text == text) return label->go().parent();
        return nullptr;
    }
};

TEST_F(InterActiveScreenshotTest, UnitList) {
    open(576, 360);
    ASSERT_EQ(shownUnitButtons(), 6);
    EXPECT_EQ(test::matchReference(render(t->scene()), "interactive-units"), "");
}

TEST_F(InterActiveScreenshotTest, LessonStepWithHeaderTextAndPicture) {
    open(576, 360);
    app->UnitButtonClicked(3);
    app->LessonButtonClicked(1);
    // The picture fades in over 4 seconds, the texts over 1; auto-play moves on only 5 seconds
    // after the narration.
    t->runSeconds(4.5);
    ASSERT_EQ(player->CurentStepText->text, "1 - 5");
    ASSERT_TRUE(player->ImageContainerComponent->texture);
    EXPECT_EQ(player->ImageContainerComponent->alpha(), 1);
    EXPECT_EQ(player->HeaderTextObject->alpha(), 1);
    EXPECT_EQ(player->ParegraphSubTextObject->alpha(), 1);
    EXPECT_EQ(test::matchReference(render(t->scene()), "interactive-lesson-step"), "");
}

TEST_F(InterActiveScreenshotTest, MatchingStepWithALineOnA4To3Window) {
    open(480, 360);
    app->UnitButtonClicked(5);
    app->LessonButtonClicked(4);
    player->AoutPToggleCom->setIsOn(false);
    t->runSeconds(1.5);
    Element* cat = slotShowing("Cat");
    Element* kitten = slotShowing("Kitten");
    ASSERT_TRUE(cat && kitten);
    t->click(test::TestEngine::centreOf(*cat));
    t->click(test::TestEngine::centreOf(*kitten));
    ASSERT_TRUE(player->ConnectionLineContainer[0]->activeInHierarchy());
    ASSERT_TRUE(player->right_AnswersCaseImageObject->activeInHierarchy());
    EXPECT_EQ(test::matchReference(render(t->scene()), "interactive-matching-4x3"), "");
}

}  // namespace
