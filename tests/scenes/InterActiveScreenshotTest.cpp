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

RgbaImage render(const Scene& scene) {
    std::string error;
    auto img = Renderer::renderToImage(scene, Screen::width(), Screen::height(), &error);
    EXPECT_TRUE(img) << error;
    return img ? *img : RgbaImage{};
}

// The white ink of a label drawn on a coloured control: the rows of the control that hold
// some (grouped into text lines) and the columns the ink spans.
struct Ink {
    int lines = 0;
    int left = 0, right = -1;  // columns, in pixels from the left
};
Ink whiteInk(const RgbaImage& img, const Rect& world) {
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
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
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

class InterActiveLabelsTest : public CatalogueScene {};

// A phrase that took two lines of a choice button and a word that broke in two in a matching
// slot are each shown on one line, inside their control.
TEST_F(InterActiveLabelsTest, LongChoicesAndSlotWordsStayOnOneLine) {
    auto& pack = useMemoryPack();
    pack.addText("xml/UnitsData.xml", catalogueXml({"<U_Name>Words</U_Name>"}));
    ParagraphDef choices{"MCQ", "Where is it?", {{"The cup is...", "On the kitchen table_SBR_Up_SBR_Grandmother"}}};
    ParagraphDef match{"MCH", "Match", {{"Animals", "Hippopotamus_SBR_Cat_SBR_Calf_SBR_Kitten"}}};
    pack.addText("xml/units/unit1/lesson1/data.xml", lessonXml({choices, match}));
    start();
    tap(app->UnitsButtonsArray[0]);
    player->AoutPToggleCom->setIsOn(false);
    frames(2);

    auto expectOneLine = [&](Element& control, const std::string& text) {
        Text* label = control.findInChildren<Text>(true);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text, text);
        EXPECT_TRUE(label->resizeTextForBestFit);
        EXPECT_EQ(label->horizontalOverflow, HorizontalWrapMode::Overflow);
        const Rect r = control.worldRect();
        const Ink ink = whiteInk(render(t->scene()), r);
        EXPECT_EQ(ink.lines, 1) << text;
        EXPECT_GT(ink.left, r.x) << text;
        EXPECT_LT(ink.right, r.max().x) << text;
    };
    Element* longChoice = nullptr;
    for (auto& b : player->ChoosesTextBTNArray)
        if (b->activeInHierarchy() && b->findInChildren<Text>(true)->text == "On the kitchen table") longChoice = b.get();
    ASSERT_NE(longChoice, nullptr);
    expectOneLine(*longChoice, "On the kitchen table");

    frames(player->NumberofFrameWaitttingAfterNextParagraph);
    press(player->NextParagraphButton);
    frames(2);
    Element* slot = nullptr;
    for (auto& label : player->ConnectTextArray)
        if (label->go().activeInHierarchy() && label->text == "Hippopotamus") slot = label->go().parent();
    ASSERT_NE(slot, nullptr);
    expectOneLine(*slot, "Hippopotamus");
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
