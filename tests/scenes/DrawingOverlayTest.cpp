// The drawing board in the lesson and e-book scenes: a closed overlay above every other root,
// opened by the pen button, with its tool bar wired and named as the board expects.

#include <gtest/gtest.h>

#include "drawing/DrawShape.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "scenes/SceneRegistry.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

// Each test runs once per scene name given in the instantiation at the end. SetUp loads that scene
// and keeps its last root as the overlay under test.
class DrawingOverlayTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        registerAppScenes();
        ASSERT_TRUE(t.loadScene(GetParam()));
        t.runFrames(2);
        // The lesson canvas shows the pen button while a step is shown.
        if (Element* lesson = t.scene().find("LessonCanavas", true)) lesson->SetActive(true);
        t.runFrames(1);
        // The overlay is found by its place, last among the roots, and not by name. The first test
        // checks the name, so a root added after it shows up there.
        overlay = t.scene().roots().back();
    }
    // The search stays inside the overlay, so an element of the same name elsewhere in the scene
    // is not picked up.
    Element* inOverlay(const std::string& name) const { return overlay->findDeep(name); }

    test::TestEngine t{{.contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content"}};
    Element* overlay = nullptr;
};

TEST_P(DrawingOverlayTest, ThePenButtonOpensAClosedOverlayAboveEverything) {
    ASSERT_EQ(overlay->name, "DrawingOverlay");
    EXPECT_FALSE(overlay->activeSelf());
    Element* pen = t.scene().find("PenButton");
    ASSERT_NE(pen, nullptr);
    // The button must live outside the overlay: inside it, the button would be hidden with the
    // closed overlay and could not open it.
    EXPECT_FALSE(pen->isChildOf(overlay));
    ASSERT_TRUE(t.clickButton(pen));
    t.runFrames(1);
    EXPECT_TRUE(overlay->activeInHierarchy());
    auto* draw = overlay->get<DrawShape>();
    ASSERT_NE(draw, nullptr);
    // The shape pictures are read on the first opening.
    ASSERT_EQ(draw->ShapesSprite.size(), 16u);
    // Pictures are checked for these ids alone; 0 to 4 and 13 are left out.
    for (int id : {5, 6, 7, 8, 9, 10, 11, 12, 14, 15}) {
        ASSERT_NE(draw->ShapesSprite[size_t(id)], nullptr) << id;
        EXPECT_EQ(draw->ShapesSprite[size_t(id)]->path, "drawing/shapes/" + std::to_string(id));
    }
    // The mask picture: 2000 x 2000, opaque but for its 50 x 50 window in the middle.
    const auto& mask = draw->ShapesSprite[12]->texture;
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->width, 2000);
    ASSERT_EQ(mask->height, 2000);
    // Pixels are stored row by row, four bytes each with alpha last. For (10, 10) the index is (10
    // * 2000 + 10) * 4 + 3 = 80043.
    auto alphaAt = [&](int x, int y) { return mask->pixels[(size_t(y) * 2000 + size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alphaAt(1000, 1000), 0);
    // The window covers 975 to 1024 on both axes, 50 pixels, so columns 974 and 1025 are the first
    // opaque ones beside it.
    EXPECT_EQ(alphaAt(975, 975), 0);
    EXPECT_EQ(alphaAt(1024, 1024), 0);
    EXPECT_EQ(alphaAt(974, 1000), 255);
    EXPECT_EQ(alphaAt(1025, 1000), 255);
    EXPECT_EQ(alphaAt(10, 10), 255);
    Element* board = inOverlay("DrawBoard");
    Element* bar = inOverlay("DrawToolBar");
    ASSERT_TRUE(board && bar);
    EXPECT_EQ(draw->DrawBoard.get(), board);
    EXPECT_EQ(&draw->_MouseOverDetector->go(), board);
    // The raycast checks below tell bar and board apart by ancestry, which works only while the
    // bar is not under the board.
    EXPECT_FALSE(bar->isChildOf(board));
    EXPECT_LE(bar->worldRect().height, 120.f);
    // With y growing upwards on a 900 pixel screen, a bar of at most 120 that touches the top ends
    // at 780 or higher. The sample point at 900 - 121 = 779 therefore lies just below it.
    EXPECT_NEAR(bar->worldRect().y + bar->worldRect().height, 900, 1e-3f);
    // Every press below the tool bar lands on the overlay: no lesson clicks, no page swipes.
    for (Vec2 p : {Vec2{10, 10}, Vec2{720, 450}, Vec2{60, 450}, Vec2{1380, 450}, Vec2{720, 900 - 121}}) {
        Element* hit = EventSystem::raycast(t.scene(), p);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == board || hit->isChildOf(board)) << p.x << ", " << p.y << ": " << hit->path();
    }
    for (Vec2 p : {Vec2{720, 850}, Vec2{30, 890}}) {
        Element* hit = EventSystem::raycast(t.scene(), p);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == bar || hit->isChildOf(bar)) << p.x << ", " << p.y;
    }
}

TEST_P(DrawingOverlayTest, TheToolBarIsNamedAndWiredAfterTheBoardsFields) {
    ASSERT_TRUE(t.clickButton(t.scene().find("PenButton")));
    t.runFrames(1);
    auto* draw = overlay->get<DrawShape>();
    // Each button is looked up through ShapesNames, and clicking it must select its own index, so
    // the order of the names has to match the mode ids.
    for (int id = 0; id < 16; ++id) {
        Element* b = inOverlay("Mode" + draw->ShapesNames[size_t(id)]);
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(t.clickButton(b));
        EXPECT_EQ(draw->DrawModID, id);
    }
    // The loop above takes its names from the board and would follow a renaming there; this
    // literal pins the spelling itself.
    EXPECT_NE(inOverlay("ModeTriangel"), nullptr);
    EXPECT_NE(inOverlay("DeleteLastShape"), nullptr);
    EXPECT_NE(inOverlay("DeleteAllShapes"), nullptr);
    PickerHandler* picker = draw->_PickerHandler.get();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->ShowHexIputColer);
    EXPECT_EQ(picker->ColorLabel_GO->name, "ColorLabel_GO");
    EXPECT_EQ(picker->InputHexColerField_GO->name, "InputHexColerField_GO");
    EXPECT_EQ(picker->HSVField_GO->name, "HSVField_GO");
    EXPECT_EQ(picker->Sliders_GO->name, "Sliders_GO");
    EXPECT_EQ(picker->Presets_GO->name, "Presets_GO");
    EXPECT_EQ(picker->ColorField_GO->name, "ColorField_GO");
    EXPECT_EQ(picker->ColorPicer_BG->go().name, "ColorPicer_BG");
    EXPECT_EQ(picker->FillColoer_IMG->go().name, "FillColoer_IMG");
    EXPECT_FALSE(picker->OpenCase);
    for (auto [handeler, name, size] : {std::tuple{draw->_SizeHandeler.get(), "_SizeHandeler", 3},
                                        std::tuple{draw->_AlphaHandeler.get(), "_AlphaHandeler", 10}}) {
        ASSERT_NE(handeler, nullptr);
        EXPECT_EQ(handeler->go().name, name);
        std::vector<std::string> children;
        for (Element* c : handeler->go().children()) children.push_back(c->name);
        // The vectors compare in order, so the scrollbar has to be the first child and the label
        // the second.
        EXPECT_EQ(children, (std::vector<std::string>{"_scrollbar", "ValText"}));
        EXPECT_EQ(handeler->CurrentSize, size);
        EXPECT_EQ(handeler->ValText->text, std::to_string(size));
    }
    // A bar's change updates its label at once.
    draw->_SizeHandeler->_scrollbar->setValue(0.55f);
    EXPECT_EQ(draw->_SizeHandeler->ValText->text, "5");
    // The hex field paints the preview, which the next element takes.
    auto* hex = picker->InputHexColerField_GO->get<InputField>();
    hex->setText("#2040FF");
    EXPECT_EQ(picker->FillColoer_IMG->color, Color::rgba8(0x20, 0x40, 0xFF));
}

TEST_P(DrawingOverlayTest, ClosingKeepsTheDrawing) {
    ASSERT_TRUE(t.clickButton(t.scene().find("PenButton")));
    t.runFrames(1);
    auto* draw = overlay->get<DrawShape>();
    ASSERT_TRUE(t.clickButton(inOverlay("ModeRectangle")));
    // One stroke between two points below the tool bar, held for seven frames before it moves,
    // must leave exactly one shape in the list.
    t.moveTo({300, 400});
    t.press({300, 400});
    t.runFrames(7);
    t.moveTo({400, 300});
    t.release({400, 300});
    ASSERT_EQ(draw->AllShapesList.size(), 1u);
    // No colour is picked in this test, so this is the colour a freshly opened board draws with.
    EXPECT_EQ(draw->AllShapesList[0]->get<Image>()->color, Color::rgba8(220, 40, 40));
    ASSERT_TRUE(t.clickButton(inOverlay("CloseDrawingBoard")));
    t.runFrames(1);
    EXPECT_FALSE(overlay->activeSelf());
    ASSERT_TRUE(t.clickButton(t.scene().find("PenButton")));
    t.runFrames(1);
    EXPECT_TRUE(overlay->activeSelf());
    // The draw pointer from before the closing is used again, which relies on closing to
    // deactivate the overlay and not to destroy it.
    ASSERT_EQ(draw->AllShapesList.size(), 1u);
    EXPECT_EQ(draw->AllShapesList[0]->name, "Rectangle @ 0");
}

// Three tests over two scenes make six runs; a further scene that has the overlay needs just its
// name here.
INSTANTIATE_TEST_SUITE_P(Scenes, DrawingOverlayTest, ::testing::Values("InterActive0", "EBook0"));

}  // namespace
