// Tracing steps in the interactive-lesson scene: the lesson player shows the board's container
// and the step's letter on the board that the container makes when it is first shown.

#include "catalogue/CatalogueScene.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Six letters of two circles each.
std::string smallBoard() {
    // The root has a fixed size, and each letter is stretched over all of it. The letters lie on
    // top of one another, so what shows depends only on which are active.
    std::string x = "<Element name=\"TraceBoard1\" size=\"300 300\">";
    for (int l = 1; l <= 6; ++l) {
        x += "<Element name=\"ItemTrace" + std::to_string(l) + "\" anchorMin=\"0 0\" anchorMax=\"1 1\" size=\"0 0\"><TraceMe/>";
        // The circles stand at x 60 and x 120 and are 30 wide, so they don't touch.
        for (int k = 1; k <= 2; ++k)
            x += "<Element name=\"Circle" + std::to_string(k) + "\" anchorMin=\"0 0\" anchorMax=\"0 0\" position=\"" +
                 std::to_string(60 * k) + " 100\" size=\"30 30\"><Image/><Element name=\"Marker\"><Image/></Element>"
                 "<Button/><PointerOverDetector/></Element>";
        x += "</Element>";
    }
    return x + "</Element>";
}

// Builds a tracing paragraph with one step for each entry, whose Ans is the number of the letter
// to trace. Entries {"5", "0"} give Text1 with Ans1 5 and Text2 with Ans2 0.
std::string traceLesson(const std::vector<std::string>& letters) {
    std::string x = "<Lesson><Paragraph><Type>TRC</Type><Header>Trace</Header><HeaderAnimation>0</HeaderAnimation>"
                    "<CulculateAns>0</CulculateAns>";
    for (size_t i = 0; i < letters.size(); ++i) {
        std::string n = std::to_string(i + 1);
        x += "<Text" + n + ">Trace it.</Text" + n + "><TextAnimation" + n + ">0</TextAnimation" + n + "><Ans" + n + ">" +
             letters[i] + "</Ans" + n + ">";
    }
    // A plain paragraph follows, so that a test can leave tracing and see the board's container
    // go.
    x += "</Paragraph><Paragraph><Type>NRL</Type><Header>After</Header><HeaderAnimation>0</HeaderAnimation>"
         "<CulculateAns>0</CulculateAns><Text1>Done.</Text1><TextAnimation1>0</TextAnimation1><Ans1>x</Ans1>"
         "</Paragraph></Lesson>";
    return x;
}

class TraceStepTest : public CatalogueScene {
protected:
    void SetUp() override {
        auto& pack = useMemoryPack();
        pack.addText("xml/UnitsData.xml", catalogueXml({"<U_Name>Letters</U_Name>", "<U_Name>Far</U_Name>"}));
        // On a board of six letters, 5 and 2 exist while 0 and 30 fall just below and well above
        // the range. The good step at the end shows that the board recovers.
        pack.addText("xml/units/unit1/lesson1/data.xml", traceLesson({"5", "0", "30", "2"}));
        pack.addText("xml/units/unit2/lesson1/data.xml", traceLesson({"9"}));
        // The path is the container's "tracing/board" followed by board number 1.
        pack.addText("tracing/board1.template.xml", smallBoard());
        // Comes last, because the pack has to be complete before the scene reads it.
        start();
    }
    void open(int unit) {
        // Units count from 1 here and from 0 in the array. Pressing the unit is enough to reach
        // its lesson.
        press(app->UnitsButtonsArray[size_t(unit - 1)]);
        frames(1);  // the board's first start
    }
    void next() {
        // The wait is read from the player, so the tests follow if that number changes.
        frames(player->NumberofFrameWaitttingAfterNextParagraph);
        press(player->NextButton);
        frames(1);
    }
    std::vector<bool> shownLetters() const {
        std::vector<bool> out;
        // Reads each letter's own flag, which tells what the board chose even if a parent is
        // hidden. Place 0 is letter 1.
        for (Element* l : player->_TraceBoardControler->CurrentBoard->children()) out.push_back(l->activeSelf());
        return out;
    }
    static std::string missing(int step, int letter) {
        return "Paragraph 1 step " + std::to_string(step) + " (TRC) asks for letter " + std::to_string(letter) +
               ", which the trace board does not have";
    }
};

TEST_F(TraceStepTest, EachStepShowsItsLetterOrTheBoardWithoutOneAndSaysWhy) {
    const size_t mark = Log::count();
    open(1);
    ASSERT_TRUE(shown(player->_TraceBoardControlerContaner));
    // The first change came before the board existed; the board's start then showed letter 5.
    EXPECT_EQ(countLogged("Can't hide other"), 1u);
    // Letter 5 is at place 4.
    EXPECT_EQ(shownLetters(), (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_EQ(player->_TraceBoardControler->CurrentLetterID, 5);

    for (int letter : {0, 30}) {
        next();
        EXPECT_TRUE(shown(player->_TraceBoardControlerContaner));
        // A missing letter must also put out the one shown before; letter 5 may not stay on during
        // step 2.
        EXPECT_EQ(shownLetters(), std::vector<bool>(6, false)) << letter;
    }
    next();
    EXPECT_EQ(shownLetters(), (std::vector<bool>{false, true, false, false, false, false}));
    // One line for each bad step and none for steps 1 and 4.
    EXPECT_EQ(linesStartingWith("Paragraph 1 step", mark), (std::vector<std::string>{missing(2, 0), missing(3, 30)}));

    frames(player->NumberofFrameWaitttingAfterNextParagraph);
    press(player->NextParagraphButton);
    EXPECT_FALSE(shown(player->_TraceBoardControlerContaner));
    // Still the one from the opening: each later change found a board to work on.
    EXPECT_EQ(countLogged("Can't hide other"), 1u);
}

TEST_F(TraceStepTest, AMissingLetterOnTheFirstShowingIsReportedOnceTheBoardExists) {
    const size_t mark = Log::count();
    open(2);
    // Extra frames, so that a report repeated on each frame would show up as more than one line
    // below.
    frames(3);
    EXPECT_TRUE(shown(player->_TraceBoardControlerContaner));
    EXPECT_EQ(shownLetters(), std::vector<bool>(6, false));
    EXPECT_EQ(linesStartingWith("Paragraph 1 step", mark), std::vector<std::string>{missing(1, 9)});
}

TEST_F(TraceStepTest, TheContainerHoldsTheBoardItsTitlesAndItsRepeatControl) {
    TraceBoardControler* board = player->_TraceBoardControler.get();
    ASSERT_TRUE(board);
    Element* container = player->_TraceBoardControlerContaner.get();
    // The controller and the maker of the board sit on the container itself, so showing the
    // container starts both.
    EXPECT_EQ(&board->go(), container);
    ASSERT_TRUE(board->_InstantiateResources);
    EXPECT_EQ(&board->_InstantiateResources->go(), container);
    EXPECT_EQ(board->_InstantiateResources->PrefAppPath, "tracing/board");
    Element* parent = board->_InstantiateResources->parentObject.get();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->name, "parentObject");
    // The board is put under this element, so it has to be inside the container to be shown and
    // hidden with it.
    EXPECT_TRUE(parent->isChildOf(container));
    ASSERT_EQ(board->Titels.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(board->Titels[i]->go().name, "Titels" + std::to_string(i + 1));
        EXPECT_TRUE(board->Titels[i]->go().isChildOf(container));
    }
    ASSERT_TRUE(board->RepeateButton);
    EXPECT_EQ(board->RepeateButton->go().name, "RepeateButton");
    EXPECT_TRUE(board->RepeateButton->go().isChildOf(container));
    // Together with the path above, this number picks tracing/board1.
    EXPECT_EQ(board->currentBoardID, 1);

    open(1);
    // Checked after opening, since the lines before this look only at how the scene is built.
    EXPECT_FALSE(board->Titels[0]->go().activeSelf());
    EXPECT_TRUE(board->Titels[1]->go().activeSelf());
}

}  // namespace
