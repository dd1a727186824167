// The catalogue screens on the bundled content pack: button building, opening units and
// lessons, the unload gate, going back, next and previous lesson.

#include "app/ElementDump.h"
#include "catalogue/CatalogueScene.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Bundled pack: 1 Welcome (no Lesson elements), 2 My Family (one lesson), 3 Animals (three),
// 4 Letters A to J (ten), 5 Questions (six), 6 Edge cases (four).
class CatalogueScreensTest : public CatalogueScene {
protected:
    // The pack comes before start(), which needs its engine. start() has already run the first
    // frame, so a test begins with the catalogue read, the buttons built and the unit list on
    // screen.
    void SetUp() override {
        CatalogueScene::SetUp();
        useContentPack();
        start();
    }
    // Opens unit u and, for a unit with a lesson list, lesson l; then opens the gate.
    void openLesson(int unit, int lesson, bool gate = true) {
        app->UnitButtonClicked(unit);
        // A one-lesson unit is already in case 2 here and the lesson argument is ignored; clicking
        // its lesson as well would launch it a second time.
        if (app->CurrentApplicationCase == 1) app->LessonButtonClicked(lesson);
        if (gate) openGate();
    }
    // Lesson buttons of all units are counted, because one left over from an earlier unit would
    // otherwise go unnoticed. The name text has to be emptied too, not just its label hidden.
    // Selection and gate are not looked at.
    void expectUnitList() {
        EXPECT_EQ(app->CurrentApplicationCase, 0);
        EXPECT_EQ(shownUnitButtons(), app->CountOfUnit);
        for (int u = 1; u <= app->CountOfUnit; ++u) EXPECT_EQ(shownLessonButtons(u), 0) << "unit " << u;
        EXPECT_FALSE(shown(app->UnitNameLabel));
        EXPECT_EQ(app->UnitNameText->text, "");
        EXPECT_FALSE(shown(app->BackButton));
        EXPECT_FALSE(shown(app->BackButton_Units));
        EXPECT_FALSE(shown(app->LessonCanavas));
    }
    void expectLessonList(int unit) {
        EXPECT_EQ(app->CurrentApplicationCase, 1);
        EXPECT_EQ(shownUnitButtons(), 0);
        for (int u = 1; u <= app->CountOfUnit; ++u)
            EXPECT_EQ(shownLessonButtons(u), u == unit ? int(app->LessonsName2D_List[size_t(u - 1)].size()) : 0)
                << "unit " << u;
        EXPECT_TRUE(shown(app->UnitNameLabel));
        EXPECT_EQ(app->UnitNameText->text, app->unitsNameArray[size_t(unit - 1)]);
        EXPECT_TRUE(shown(app->BackButton));
        EXPECT_FALSE(shown(app->BackButton_Units));
        EXPECT_FALSE(shown(app->LessonCanavas));
    }
    // The IDs are compared both in the catalogue and in the lesson player, which shows that the
    // launch handed the selection on. The gate is left out, so this holds with the gate open or
    // closed.
    void expectLessonOpen(int unit, int lesson) {
        EXPECT_EQ(app->CurrentApplicationCase, 2);
        EXPECT_EQ(app->CurrentSelectedUnitID, unit);
        EXPECT_EQ(app->CurrentSelectedLessonID, lesson);
        EXPECT_EQ(shownUnitButtons(), 0);
        for (int u = 1; u <= app->CountOfUnit; ++u) EXPECT_EQ(shownLessonButtons(u), 0) << "unit " << u;
        EXPECT_TRUE(shown(app->UnitNameLabel));
        EXPECT_TRUE(shown(app->BackButton));
        EXPECT_TRUE(shown(app->BackButton_Units));
        EXPECT_TRUE(shown(app->LessonCanavas));
        EXPECT_EQ(player->UnitID, unit);
        EXPECT_EQ(player->lessonID, lesson);
    }
};

TEST_F(CatalogueScreensTest, StartsOnTheUnitListWithEverythingElseHidden) {
    expectUnitList();
    EXPECT_FALSE(shown(app->ConnectMainPanel));
    EXPECT_FALSE(shown(app->ConnectLinesCanvas));
    EXPECT_FALSE(shown(app->_TraceBoardControlerContaner));
    // The video container is judged by its scale and not by shown(): a zero scale makes it
    // invisible whatever its active state.
    EXPECT_EQ(app->VideoContanir->localScale, Vec3(0, 0, 0));
    EXPECT_EQ(app->CurrentLessonHanderl.get(), player);
    EXPECT_EQ(player->ShareVarMainClass.get(), app);
    EXPECT_EQ(player->SoundFolderName, "xml");
}

TEST_F(CatalogueScreensTest, BuildsLabelledButtonsAcrossTheTwoPanels) {
    ASSERT_EQ(app->CountOfUnit, 6);
    ASSERT_EQ(app->UnitsButtonsArray.size(), 6u);
    const std::vector<std::string> labels{"1. Welcome",        "2. My Family", "3. Animals",
                                          "4. Letters A to J", "5. Questions", "6. Edge cases"};
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto& b = app->UnitsButtonsArray[i];
        EXPECT_EQ(labelOf(b), labels[i]);
        EXPECT_EQ(b->go().findInChildren<Text>(true)->fontSize, 18);
        EXPECT_EQ(b->go().parent(), app->BouttonUnitsPanelPart1.get());
        EXPECT_EQ(b->go().localScale, Vec3(1, 1, 1));
    }
    // Unit 4 has ten lessons: eight in the first lesson panel, two in the second.
    const auto& letters = app->LessonsButtons2DimList.at(3);
    ASSERT_EQ(letters.size(), 10u);
    for (size_t j = 0; j < letters.size(); ++j)
        EXPECT_EQ(letters[j]->go().parent(),
                  j < 8 ? app->BouttonLessonsPanelPart1.get() : app->BouttonLessonsPanelPart2.get())
            << "lesson " << j + 1;
    EXPECT_EQ(labelOf(letters[9]), "10. Letter J");
    // A unit without Lesson elements has one lesson named like the unit.
    EXPECT_EQ(labelOf(app->LessonsButtons2DimList.at(0).at(0)), "1. Welcome");
    // The running y values are never reset: 25 lessons in all.
    EXPECT_FLOAT_EQ(app->UnitsBouttonStratY_Position, 500 - 6 * 30);
    // 25 is 1 + 1 + 3 + 10 + 6 + 4 over the six units, with the unit without lesson elements
    // counted as one. Another lesson in the bundled pack lowers the value by 30.
    EXPECT_FLOAT_EQ(app->LessonsBouttonStratY_Position, -25 * 30);
    EXPECT_TRUE(logged("----------------UNIT 4 ---->Letters A to J -----> Contain 10 Lesson"));
    EXPECT_TRUE(logged("Lesson 10 Letter J"));
    // Lowercase lesson5 and the Lesson6 after the gap of unit 6 are not read.
    EXPECT_EQ(app->LessonsName2D_List.at(5).size(), 4u);
}

// Clicking the unit chooses the unit and nothing more: the lesson ID is still 0 and no lesson is
// loaded until a lesson button is clicked.
TEST_F(CatalogueScreensTest, AUnitWithSeveralLessonsShowsItsLessonList) {
    press(app->UnitsButtonsArray[2]);
    expectLessonList(3);
    EXPECT_TRUE(logged("Button clicked on unit 3"));
    EXPECT_TRUE(logged("Number of lessons: 3"));
    EXPECT_EQ(app->CurrentSelectedLessonID, 0);
    EXPECT_FALSE(app->LessonLoaded);
}

TEST_F(CatalogueScreensTest, ALessonClickLaunchesTheLesson) {
    press(app->UnitsButtonsArray[2]);
    const size_t mark = Log::count();
    press(app->LessonsButtons2DimList[2][1]);
    expectLessonOpen(3, 2);
    EXPECT_EQ(app->CurrentSelectedLessonName, "Wild animals");
    // linesFrom() wants these three lines in a row: the click, the path with the unit and lesson
    // numbers, and the file being found. The click line joins number and name without a space.
    EXPECT_EQ(linesFrom("Button clicked on Lesson 2Wild animals in unit 3", 3),
              (std::vector<std::string>{"Button clicked on Lesson 2Wild animals in unit 3",
                                        "xml/units/unit3/lesson2/data", "Yes we found the file"}));
    EXPECT_TRUE(logged("Lesson handelr recive UnitID 3 LessonID 2 Lesson name: Wild animals", mark));
    EXPECT_EQ(player->LessonNameTextObject->text, "Animals  Wild animals");
    EXPECT_EQ(player->CurentStepText->text, "1 - 5");
    EXPECT_TRUE(app->LessonXMLAset);
    EXPECT_TRUE(shown(app->NextLessonButton));
    EXPECT_TRUE(shown(app->PrevLessonButton));
    EXPECT_FALSE(logged("No file not Found.."));
}

// The unit click ends in the same launch as a lesson click, as the "Button clicked on Lesson 1"
// line shows, and skips the lesson list. With a single lesson there is no neighbour, so the next
// and previous lesson buttons are hidden.
TEST_F(CatalogueScreensTest, AOneLessonUnitOpensItsLessonAtOnce) {
    press(app->UnitsButtonsArray[1]);
    expectLessonOpen(2, 1);
    EXPECT_EQ(app->UnitNameText->text, "My Family");
    EXPECT_TRUE(logged("Number of lessons: 1"));
    EXPECT_TRUE(logged("Button clicked on Lesson 1Meet my family in unit 2"));
    EXPECT_FALSE(shown(app->NextLessonButton));
    EXPECT_FALSE(shown(app->PrevLessonButton));
}

TEST_F(CatalogueScreensTest, AUnitWithoutLessonElementsPassesItsOwnNameOn) {
    press(app->UnitsButtonsArray[0]);
    expectLessonOpen(1, 1);
    EXPECT_EQ(app->CurrentSelectedLessonName, "Welcome");
    EXPECT_EQ(player->LessonName, "Welcome");
    EXPECT_TRUE(logged("xml/units/unit1/lesson1/data"));
    // Unit name and lesson name are the same, so the title is the unit's name alone.
    EXPECT_EQ(player->LessonNameTextObject->text, "Welcome");
}

// The counter needs 100 frames. After 99 the gate is closed and next, previous and back leave the
// lesson as it is, though back still writes its trace line. The 100th frame opens it and next then
// works.
TEST_F(CatalogueScreensTest, TheUnloadGateOpensOnTheHundredthFrameAfterALaunch) {
    openLesson(3, 1, false);
    EXPECT_TRUE(app->LessonLoaded);
    frames(99);
    EXPECT_FALSE(app->canUloadLesson);
    app->GoNextLesson();
    app->GoPrevLesson();
    app->HandelBack();
    expectLessonOpen(3, 1);
    EXPECT_TRUE(logged("Application in case 2"));

    frames(1);
    EXPECT_TRUE(app->canUloadLesson);
    app->GoNextLesson();
    expectLessonOpen(3, 2);
    // The launch leaves the gate open; the first frame counted after it closes it.
    EXPECT_TRUE(app->canUloadLesson);
    frames(1);
    EXPECT_FALSE(app->canUloadLesson);
    // The count starts again for the new lesson: 1 here, not 101, so the gate needs another 99
    // frames.
    EXPECT_EQ(app->CurrntNumberofFrameWaitttingAfterLessonLoaded, 1);
}

TEST_F(CatalogueScreensTest, TheUnitsButtonLeavesALessonAtOnceAndTheGateStaysAsItWas) {
    openLesson(3, 1, false);
    frames(1);
    ASSERT_FALSE(app->canUloadLesson);
    // This button does not ask the gate, unlike BackButton, which does nothing from a lesson while
    // the gate is closed.
    press(app->BackButton_Units);
    expectUnitList();
    EXPECT_FALSE(app->LessonLoaded);
    EXPECT_EQ(player->lessonID, 0);  // the lesson player unloaded
    EXPECT_FALSE(app->LessonXMLAset);
    // Unloading does not touch the gate, and no frame is counted without a lesson.
    frames(200);
    EXPECT_FALSE(app->canUloadLesson);
    EXPECT_EQ(app->CurrntNumberofFrameWaitttingAfterLessonLoaded, 1);
}

// An open gate does not prove that the current lesson has been up for 100 frames. It can be left
// over from the lesson before, and between a launch and the first counted frame a next or back
// request would be accepted at once.
TEST_F(CatalogueScreensTest, TheGateStaysOpenAfterAnUnloadUntilTheNextLaunchIsCounted) {
    openLesson(3, 2);
    press(app->BackButton);
    expectLessonList(3);
    frames(5);
    EXPECT_TRUE(app->canUloadLesson);
    press(app->LessonsButtons2DimList[2][0]);
    expectLessonOpen(3, 1);
    EXPECT_TRUE(app->canUloadLesson);
    frames(1);
    EXPECT_FALSE(app->canUloadLesson);
}

// ---- back handling --------------------------------------------------------------------------

enum class BackBy { Button, Key };

void PrintTo(BackBy b, std::ostream* os) { *os << (b == BackBy::Key ? "back key" : "back button"); }

// One row of the decision on a back request. The state before it is set up by unit, lesson,
// gateOpen and backFirst; caseBefore is asserted so that a wrong setup is not taken for a wrong
// decision. Cases are 0 for the unit list, 1 for the lesson list and 2 for an open lesson.
struct BackCase {
    const char* what;
    int unit;        // 0: no unit clicked
    int lesson;      // 0: only the unit is clicked
    bool gateOpen;   // frames run after the launch until the gate opens
    bool backFirst;  // one back request already made
    int caseBefore;
    int caseAfter;
    bool lessonLoadedAfter;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.what; }

class BackDecisionTest : public CatalogueScreensTest,
                         public ::testing::WithParamInterface<std::tuple<BackCase, BackBy>> {};

TEST_P(BackDecisionTest, TakesTheFirstRowThatApplies) {
    const auto& [c, by] = GetParam();
    if (c.unit && c.lesson)
        openLesson(c.unit, c.lesson, c.gateOpen);
    else if (c.unit)
        app->UnitButtonClicked(c.unit);
    // No frame runs between this request and the one under test, so the gate is still as the first
    // request left it.
    if (c.backFirst) app->HandelBack();
    ASSERT_EQ(app->CurrentApplicationCase, c.caseBefore);

    const size_t mark = Log::count();
    if (by == BackBy::Button) {
        // The back button is hidden on the unit list; the operation it runs is the same.
        if (shown(app->BackButton))
            press(app->BackButton);
        else
            app->HandelBack();
    } else {
        // The key is down for exactly one frame, and one frame makes one request. In the
        // closed-gate rows this is also the first counted frame, far from 100.
        t->backend().input().back = true;
        frames(1);
        t->backend().input().back = false;
    }
    // The trace names the case found when the request arrives, so it is caseBefore whether the
    // request is refused or changes the screen.
    EXPECT_TRUE(logged("Application in case " + std::to_string(c.caseBefore), mark));
    EXPECT_EQ(app->CurrentApplicationCase, c.caseAfter);
    EXPECT_EQ(app->LessonLoaded, c.lessonLoadedAfter);
    if (c.caseAfter == 0) expectUnitList();
    if (c.caseAfter == 1) expectLessonList(app->CurrentSelectedUnitID);
    if (c.caseAfter == 2) expectLessonOpen(app->CurrentSelectedUnitID, app->CurrentSelectedLessonID);
}

// Eight rows run with both ways of going back, sixteen tests. Leaving a lesson depends on the
// gate; leaving the lesson list does not, as the unit 4 row passes with no frame run. The
// destination depends on the number of lessons: unit 2 has one and returns to the unit list, unit
// 3 has three and returns to its lesson list.
INSTANTIATE_TEST_SUITE_P(
    Table, BackDecisionTest,
    ::testing::Combine(
        ::testing::Values(BackCase{"no unit clicked yet", 0, 0, false, false, 0, 0, false},
                          BackCase{"one-lesson unit, gate open: to the unit list", 2, 1, true, false, 2, 0, false},
                          BackCase{"one-lesson unit, gate closed: nothing", 2, 1, false, false, 2, 2, true},
                          BackCase{"unit list after a one-lesson unit, gate open: unloads again", 2, 1, true, true, 0,
                                   0, false},
                          BackCase{"multi-lesson unit, gate open: to the lesson list", 3, 2, true, false, 2, 1, false},
                          BackCase{"multi-lesson unit, gate closed: nothing", 3, 2, false, false, 2, 2, true},
                          BackCase{"lesson list: to the unit list", 4, 0, false, false, 1, 0, false},
                          BackCase{"unit list after a multi-lesson unit: nothing", 3, 0, false, true, 0, 0, false}),
        ::testing::Values(BackBy::Button, BackBy::Key)),
    [](const auto& info) {
        // Combine varies its last generator fastest, so a row takes two neighbouring indexes: 4
        // and 5 both give row2, first _button, then _key. A third BackBy value would need a
        // different divisor.
        return "row" + std::to_string(info.index / 2) + (std::get<1>(info.param) == BackBy::Key ? "_key" : "_button");
    });

// A held key is not reduced to a single press. Two frames lead from the lesson over the lesson
// list to the unit list, so a long press passes through both screens.
TEST_F(CatalogueScreensTest, HoldingTheBackKeyGoesBackOnceEveryFrame) {
    openLesson(3, 2);
    const size_t mark = Log::count();
    holdBack(2);
    expectUnitList();
    // Frame one backs out of the lesson, frame two out of the lesson list; the release adds none.
    EXPECT_EQ(linesStartingWith("Application in case", mark),
              (std::vector<std::string>{"Application in case 2", "Application in case 1"}));
}

TEST_F(CatalogueScreensTest, BackFromALessonListsTheSameUnitsLessonsAgain) {
    openLesson(4, 9);
    press(app->BackButton);
    expectLessonList(4);
    EXPECT_EQ(player->lessonID, 0);
    press(app->BackButton);
    expectUnitList();
}

TEST_F(CatalogueScreensTest, TheExitButtonQuits) {
    EXPECT_FALSE(Application::quitRequested());
    press(app->ExitButton);
    EXPECT_TRUE(Application::quitRequested());
}

// ---- next and previous lesson ---------------------------------------------------------------

TEST_F(CatalogueScreensTest, NextAndPreviousStayInsideTheUnit) {
    openLesson(3, 1);
    EXPECT_FALSE(shown(app->PrevLessonButton));
    EXPECT_TRUE(shown(app->NextLessonButton));
    app->GoPrevLesson();  // nothing before lesson 1
    expectLessonOpen(3, 1);

    press(app->NextLessonButton);
    expectLessonOpen(3, 2);
    EXPECT_TRUE(logged("Button clicked on Lesson 2Wild animals in unit 3"));
    EXPECT_TRUE(shown(app->PrevLessonButton));
    EXPECT_TRUE(shown(app->NextLessonButton));
    EXPECT_EQ(player->CurentStepText->text, "1 - 5");

    openGate();
    press(app->NextLessonButton);
    expectLessonOpen(3, 3);
    EXPECT_EQ(player->LessonNameTextObject->text, "Animals  Pets at home");
    EXPECT_FALSE(shown(app->NextLessonButton));
    EXPECT_TRUE(shown(app->PrevLessonButton));
    openGate();
    const size_t mark = Log::count();
    app->GoNextLesson();  // no lesson after the last one, and no move into unit 4
    expectLessonOpen(3, 3);
    // A next request with nowhere to go returns without a trace, unlike a refused back request.
    EXPECT_EQ(Log::count(), mark);

    app->GoPrevLesson();
    expectLessonOpen(3, 2);
    // The search starts at mark because the same line was logged on the first visit to lesson 2.
    EXPECT_TRUE(logged("Button clicked on Lesson 2Wild animals in unit 3", mark));
}

TEST_F(CatalogueScreensTest, TheLastLessonOfALongUnitHasNoNextLesson) {
    openLesson(4, 10);
    EXPECT_FALSE(shown(app->NextLessonButton));
    EXPECT_TRUE(shown(app->PrevLessonButton));
    press(app->PrevLessonButton);
    expectLessonOpen(4, 9);
    EXPECT_TRUE(shown(app->NextLessonButton));
}

TEST_F(CatalogueScreensTest, NextLessonStartsTheNewLessonFromItsFirstStepWithItsOwnButtons) {
    openLesson(3, 1);  // the lesson player's own gate opens in the same 100 frames
    // This is the player's step button, not the catalogue's lesson button. Moving off step 1 first
    // gives the later "1 - 5" its meaning: a step carried over would show "2 - 5".
    press(player->NextButton);
    EXPECT_EQ(player->CurentStepText->text, "2 - 5");
    openGate();
    app->GoNextLesson();
    EXPECT_EQ(player->CurentStepText->text, "1 - 5");
    // One listener per lesson button after the switch: a click moves one step.
    frames(player->NumberofFrameWaitttingAfterNextParagraph);
    press(player->NextButton);
    EXPECT_EQ(player->CurrentStep, 2);
}

// ---- lessons that cannot be presented -------------------------------------------------------

TEST_F(CatalogueScreensTest, ALessonWithoutParagraphsOpensAndSaysSo) {
    openLesson(6, 1, false);
    expectLessonOpen(6, 1);
    EXPECT_FALSE(logged("No file not Found.."));
    EXPECT_TRUE(logged("The lesson has no steps: unit 6 lesson 1"));
    EXPECT_TRUE(player->NoStepsTextObject->go().activeInHierarchy());
    EXPECT_EQ(player->NoStepsTextObject->text, "This lesson has no steps.");
    EXPECT_TRUE(shown(app->NextLessonButton));
    openGate();
    press(app->BackButton);
    expectLessonList(6);
}

TEST_F(CatalogueScreensTest, ALessonWhoseFirstParagraphHasNoStepOpensAndTheControlsWork) {
    openLesson(6, 2, false);
    expectLessonOpen(6, 2);
    EXPECT_FALSE(logged("No file not Found.."));
    EXPECT_TRUE(logged("Paragraph 1 of the lesson has no steps"));
    EXPECT_TRUE(player->NoStepsTextObject->go().activeInHierarchy());
    // One frame is far short of the gate's 100, so the way out is the units button, which does not
    // wait for it.
    frames(1);
    press(app->BackButton_Units);
    expectUnitList();
    // And the lesson opens again, also after being left.
    openLesson(6, 2);
    expectLessonOpen(6, 2);
    app->GoNextLesson();
    expectLessonOpen(6, 3);
    // Lesson 3 is shown by the same player object, so the message has to be taken down again and
    // not carried over.
    EXPECT_FALSE(player->NoStepsTextObject->go().activeInHierarchy());
}

// The catalogue controller's entry in the element dump.
Json dumpedCatalogue(const StartApp& app) {
    const Json element = dumpElement(app.go());
    for (const Json& c : element.find("components")->arr())
        if (c.find("type")->str() == "StartApp") return c;
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // here and an empty Json returned.
    ADD_FAILURE() << "no StartApp in the dump";
    return Json();
}

// A dump is a snapshot and does not follow the app, so a new one is taken after each action. Lists
// count from 0: index 3 is unit 4 and index 2 is unit 3.
TEST_F(CatalogueScreensTest, TheDumpShowsTheCatalogueTheScreenAndTheSelection) {
    Json units = dumpedCatalogue(*app);
    EXPECT_EQ(units.find("XmlFolder")->str(), "xml");
    EXPECT_EQ(units.find("NumberofFrameWaitttingAfterLessonLoaded")->num(), 100);
    EXPECT_EQ(units.find("CountOfUnit")->num(), 6);
    ASSERT_EQ(units.find("unitsNameArray")->arr().size(), 6u);
    EXPECT_EQ(units.find("unitsNameArray")->arr()[3].str(), "Letters A to J");
    ASSERT_EQ(units.find("LessonsName2D_List")->arr().size(), 6u);
    EXPECT_EQ(units.find("LessonsName2D_List")->arr()[3].arr().size(), 10u);
    EXPECT_EQ(units.find("LessonsName2D_List")->arr()[2].arr()[0].str(), "Farm animals");
    EXPECT_EQ(units.find("CurrentApplicationCase")->num(), 0);
    EXPECT_FALSE(units.find("LessonLoaded")->boolean());

    app->UnitButtonClicked(3);
    Json lessons = dumpedCatalogue(*app);
    EXPECT_EQ(lessons.find("CurrentApplicationCase")->num(), 1);
    EXPECT_EQ(lessons.find("CurrentSelectedUnitID")->num(), 3);

    app->LessonButtonClicked(2);
    Json open = dumpedCatalogue(*app);
    EXPECT_EQ(open.find("CurrentApplicationCase")->num(), 2);
    EXPECT_EQ(open.find("CurrentSelectedLessonID")->num(), 2);
    EXPECT_EQ(open.find("CurrentSelectedLessonName")->str(), "Wild animals");
    EXPECT_TRUE(open.find("LessonLoaded")->boolean());
    EXPECT_FALSE(open.find("canUloadLesson")->boolean());
    openGate();
    Json gate = dumpedCatalogue(*app);
    EXPECT_TRUE(gate.find("canUloadLesson")->boolean());
    EXPECT_EQ(gate.find("CurrntNumberofFrameWaitttingAfterLessonLoaded")->num(),
              app->NumberofFrameWaitttingAfterLessonLoaded);

    app->HandelBack();
    Json back = dumpedCatalogue(*app);
    EXPECT_EQ(back.find("CurrentApplicationCase")->num(), 1);
    EXPECT_FALSE(back.find("LessonLoaded")->boolean());
}

}  // namespace

namespace {

// The learner opens a lesson whose first step has no narration and presses "Next lesson"
// about 110 frames later: the new lesson's first step waits its own 5 seconds after its own
// (missing) narration, and is not moved on when the old lesson's wait ends.
class LessonSwitchAutoPlayTest : public CatalogueScene {};

TEST_F(LessonSwitchAutoPlayTest, TheOldLessonsWaitDoesNotMoveTheNewLesson) {
    auto& pack = useMemoryPack();
    pack.addText("xml/UnitsData.xml", catalogueXml({"<U_Name>U</U_Name><Lesson1>A</Lesson1><Lesson2>B</Lesson2>"}));
    pack.addText("xml/units/unit1/lesson1/data.xml", simpleLessonXml({"a1", "a2", "a3"}));
    pack.addText("xml/units/unit1/lesson2/data.xml", simpleLessonXml({"b1", "b2", "b3"}));
    start();
    ASSERT_TRUE(player->AutoPlay);
    app->UnitButtonClicked(1);
    app->LessonButtonClicked(1);
    // 110 frames are past the catalogue's gate at 100, so the press is accepted, and short of the
    // end of the first lesson's own wait, so it is still on step 1.
    frames(110);
    ASSERT_EQ(player->CurrentStep, 1);
    press(app->NextLessonButton);
    ASSERT_EQ(player->lessonID, 2);
    int moved = 0;
    // moved holds the first frame on which the step changed and ends the loop; 0 means no change
    // within 1000 frames, a limit that keeps a lesson that stays on its step from hanging the
    // test.
    for (int i = 1; i <= 1000 && !moved; ++i) {
        frames(1);
        if (player->CurrentStep != 1) moved = i;
    }
    // Three missing clips, the end seen, the lesson player a frame later, then 300 frames.
    EXPECT_EQ(moved, 305);
}

}  // namespace
