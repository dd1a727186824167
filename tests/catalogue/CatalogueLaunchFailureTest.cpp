// Lesson launches that fail: a missing document, one that does not parse, one the lesson
// player cannot read; and switching lessons into one of them.

#include "catalogue/CatalogueScene.h"

using namespace cb;
using namespace cb::testing;

namespace {

class CatalogueLaunchFailureTest : public CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        auto& pack = useMemoryPack();
        pack.addText("xml/UnitsData.xml",
                     catalogueXml({"<U_Name>Unit</U_Name><Lesson1>One</Lesson1><Lesson2>Missing</Lesson2>"
                                   "<Lesson3>Broken</Lesson3><Lesson4>Unreadable</Lesson4>",
                                   "<U_Name>Solo</U_Name>"}));
        pack.addText("xml/units/unit1/lesson1/data.xml", simpleLessonXml({"a", "b"}));
        // lesson 2: no document at all
        pack.addText("xml/units/unit1/lesson3/data.xml", "<Lesson><Paragraph><Type>NRL</Type></Lesson>");
        pack.addText("xml/units/unit1/lesson4/data.xml",
                     "<Lesson><Paragraph><Header>No type</Header></Paragraph></Lesson>");
        start();
    }
};

TEST_F(CatalogueLaunchFailureTest, AMissingOrUnparsableDocumentLeavesTheLessonList) {
    for (int lesson : {2, 3}) {
        SCOPED_TRACE("lesson " + std::to_string(lesson));
        app->UnitButtonClicked(1);
        const size_t mark = Log::count();
        press(app->LessonsButtons2DimList[0][size_t(lesson - 1)]);
        EXPECT_TRUE(logged("xml/units/unit1/lesson" + std::to_string(lesson) + "/data", mark));
        EXPECT_TRUE(logged("No file not Found..", mark));
        EXPECT_FALSE(logged("Yes we found the file", mark));
        // The lesson list stays, except that both back buttons now show.
        EXPECT_EQ(app->CurrentApplicationCase, 1);
        EXPECT_EQ(shownLessonButtons(1), 4);
        EXPECT_FALSE(shown(app->LessonCanavas));
        EXPECT_TRUE(shown(app->BackButton));
        EXPECT_TRUE(shown(app->BackButton_Units));
        EXPECT_EQ(app->CurrentSelectedLessonID, lesson);
        // The launch was counted: the gate closes for the next 100 frames.
        EXPECT_TRUE(app->LessonLoaded);
        frames(1);
        EXPECT_FALSE(app->canUloadLesson);
        // Back still leads to the unit list.
        press(app->BackButton);
        EXPECT_EQ(app->CurrentApplicationCase, 0);
        EXPECT_EQ(shownUnitButtons(), 2);
    }
}

TEST_F(CatalogueLaunchFailureTest, AFailureInsideTheLessonPlayerIsReportedAfterTheScreensChanged) {
    app->UnitButtonClicked(1);
    const size_t mark = Log::count();
    app->LessonButtonClicked(4);
    EXPECT_TRUE(logged("Yes we found the file", mark));
    EXPECT_EQ(linesStartingWith("No file not Found..").size(), 1u);
    EXPECT_EQ(app->CurrentApplicationCase, 2);
    EXPECT_TRUE(shown(app->LessonCanavas));
    EXPECT_EQ(shownLessonButtons(1), 0);
    // No lesson button was connected.
    EXPECT_EQ(player->NextButton->onClick.listenerCount(), 0u);
    openGate();
    press(app->BackButton);
    EXPECT_EQ(app->CurrentApplicationCase, 1);
    EXPECT_FALSE(shown(app->LessonCanavas));
}

TEST_F(CatalogueLaunchFailureTest, NextLessonIntoAMissingDocumentHasUnloadedThePreviousOne) {
    app->UnitButtonClicked(1);
    app->LessonButtonClicked(1);
    ASSERT_EQ(player->TotalSteps, 2);
    openGate();
    press(app->NextLessonButton);
    EXPECT_TRUE(logged("No file not Found.."));
    EXPECT_EQ(app->CurrentSelectedLessonID, 2);
    EXPECT_EQ(app->CurrentApplicationCase, 2);
    EXPECT_TRUE(shown(app->LessonCanavas));
    // The lesson player was emptied before the failed launch.
    EXPECT_EQ(player->lessonID, 0);
    EXPECT_EQ(player->TotalSteps, 0);
    EXPECT_EQ(player->CountOfParagraphes, 0);
    EXPECT_TRUE(app->LessonLoaded);
    EXPECT_FALSE(app->LessonXMLAset);

    // The gate closed again; once open, the previous lesson can be reached.
    frames(1);
    app->GoPrevLesson();
    EXPECT_EQ(app->CurrentSelectedLessonID, 2);
    openGate();
    app->GoPrevLesson();
    EXPECT_EQ(app->CurrentSelectedLessonID, 1);
    EXPECT_EQ(player->lessonID, 1);
    EXPECT_EQ(player->CurentStepText->text, "1 - 2");
}

TEST_F(CatalogueLaunchFailureTest, TheUnitsButtonLeavesAFailedLaunch) {
    app->UnitButtonClicked(1);
    app->LessonButtonClicked(2);
    press(app->BackButton_Units);
    EXPECT_EQ(app->CurrentApplicationCase, 0);
    EXPECT_FALSE(shown(app->BackButton));
    EXPECT_FALSE(shown(app->BackButton_Units));
    EXPECT_EQ(shownUnitButtons(), 2);
    EXPECT_FALSE(app->LessonLoaded);
}

TEST_F(CatalogueLaunchFailureTest, AOneLessonUnitWithoutDocumentShowsItsNameAndStaysOnTheUnitList) {
    press(app->UnitsButtonsArray[1]);
    EXPECT_TRUE(logged("xml/units/unit2/lesson1/data"));
    EXPECT_TRUE(logged("No file not Found.."));
    EXPECT_EQ(app->CurrentApplicationCase, 0);
    EXPECT_EQ(shownUnitButtons(), 2);
    EXPECT_EQ(app->UnitNameText->text, "Solo");
    EXPECT_TRUE(shown(app->BackButton_Units));
    // Once the gate opens, back takes the one-lesson row and tidies the unit list up.
    openGate();
    press(app->BackButton);
    EXPECT_EQ(app->CurrentApplicationCase, 0);
    EXPECT_FALSE(shown(app->BackButton));
    EXPECT_FALSE(shown(app->UnitNameLabel));
}

}  // namespace
