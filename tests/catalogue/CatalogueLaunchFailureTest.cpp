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

// A lesson that cannot be presented on the lesson screen: one the lesson player cannot read
// (a paragraph without Type), or one whose document is missing, reached from another lesson.
// The trace stays; nothing of lesson 1 or of the half-read lesson stays on the canvas, which
// says the lesson cannot be read and why; the step controls do nothing; back and the lesson
// list work, and the next lesson opened is whole.
TEST_F(CatalogueLaunchFailureTest, ALessonThatCannotBeReadSaysSoAndLeavesTheStepControlsInert) {
    const struct {
        const char* how;
        int lesson;
        bool fromLesson1;  // by "Next lesson" from lesson 1 (whose neighbour is lesson 2)
        std::string reason;
    } cases[] = {
        {"start fails", 4, false, "Paragraph 1 has no Type"},
        {"switch to a missing document", 2, true, "no lesson document at xml/units/unit1/lesson2/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        app->UnitButtonClicked(1);
        app->LessonButtonClicked(1);
        ASSERT_EQ(player->CurentStepText->text, "1 - 2");
        ASSERT_TRUE(shown(player->HeaderTextObject));
        openGate();
        const size_t mark = Log::count();
        if (c.fromLesson1) {
            press(app->NextLessonButton);
        } else {
            press(app->BackButton);
            ASSERT_EQ(app->CurrentApplicationCase, 1);
            press(app->LessonsButtons2DimList[0][size_t(c.lesson - 1)]);
        }
        EXPECT_EQ(linesStartingWith("No file not Found..", mark).size(), 1u);
        EXPECT_EQ(app->CurrentApplicationCase, 2);
        EXPECT_EQ(app->CurrentSelectedLessonID, c.lesson);
        ASSERT_TRUE(shown(app->LessonCanavas));
        ASSERT_TRUE(shown(player->NoStepsTextObject));
        EXPECT_EQ(player->NoStepsTextObject->text, "This lesson cannot be read.\n" + c.reason);
        for (const Ref<Text>* label : {&player->HeaderTextObject, &player->ParegraphSubTextObject})
            EXPECT_FALSE(shown(*label));
        EXPECT_FALSE(shown(player->ImageContainer));
        EXPECT_EQ(player->CurentStepText->text, "0 - 0");
        EXPECT_EQ(player->LessonNameTextObject->text, "Unit  " + app->CurrentSelectedLessonName);
        // The neighbours of the lesson asked for stay reachable (lesson 2 and 4 of 4).
        EXPECT_TRUE(shown(app->PrevLessonButton));
        EXPECT_EQ(shown(app->NextLessonButton), c.lesson != 4);
        EXPECT_EQ(player->TotalSteps, 0);

        // The step controls do nothing: the four are off, repeat presents nothing.
        for (const Ref<Button>* b :
             {&player->NextButton, &player->PrevButton, &player->NextParagraphButton, &player->PrevParagraphButton})
            EXPECT_FALSE((*b)->interactable);
        const size_t beforeRepeat = Log::count();
        press(find("RepeateParagraphButton")->get<Button>());
        frames(1);
        EXPECT_EQ(Log::count(), beforeRepeat);
        EXPECT_EQ(player->CurentStepText->text, "0 - 0");
        EXPECT_TRUE(shown(player->NoStepsTextObject));

        // Back, once the gate is open, leads to the lesson list; lesson 1 opens whole.
        openGate();
        press(app->BackButton);
        EXPECT_EQ(app->CurrentApplicationCase, 1);
        EXPECT_FALSE(shown(app->LessonCanavas));
        EXPECT_EQ(shownLessonButtons(1), 4);
        press(app->LessonsButtons2DimList[0][0]);
        EXPECT_EQ(app->CurrentApplicationCase, 2);
        EXPECT_FALSE(shown(player->NoStepsTextObject));
        EXPECT_EQ(player->CurentStepText->text, "1 - 2");
        EXPECT_TRUE(shown(player->HeaderTextObject));
        openGate();
        press(app->BackButton_Units);
        ASSERT_EQ(app->CurrentApplicationCase, 0);
    }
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
