// The bundled trace board in the lesson scene: its shape follows the naming the board relies
// on, every circle takes the pointer over its whole area, and every letter can be finished by
// sliding over its circles and by tapping them.

#include "catalogue/CatalogueScene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "shell/PointerOverDetector.h"
#include "tracing/TraceMe.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Both tests start with the lesson open and the board made. `board` is only borrowed from the
// player, so it must not be used once the scene is gone.
class SampleBoardTest : public CatalogueScene {
protected:
    void SetUp() override {
        useContentPack();
        start();
        // Unit 5 lesson 5, "Trace and watch": its first step traces letter 1.
        app->UnitButtonClicked(5);
        // The list counts from zero, so [4][4] is lesson 5 of unit 5.
        press(app->LessonsButtons2DimList[4][4]);
        // The board is made when its container first starts, so CurrentBoard can't be relied on
        // until this frame has run.
        frames(1);
        board = player->_TraceBoardControler.get();
        // A fatal failure in SetUp keeps the test body from running, so the tests use `board`
        // without checking it again.
        ASSERT_TRUE(board && board->CurrentBoard);
    }
    TraceBoardControler* board = nullptr;
};

TEST_F(SampleBoardTest, LettersHoldOnlyCirclesAndEachCircleIsTheTopmostHitOverItsArea) {
    std::vector<Element*> letters = board->CurrentBoard->children();
    ASSERT_EQ(letters.size(), 26u);
    EXPECT_EQ(board->CurrentTraceCount, 26);
    for (size_t n = 1; n <= letters.size(); ++n) {
        Element* letter = letters[n - 1];
        ASSERT_EQ(letter->name, "ItemTrace" + std::to_string(n));
        ASSERT_TRUE(letter->get<TraceMe>());
        ASSERT_TRUE(letter->get<Image>() && letter->get<Image>()->sprite) << "guide picture of letter " << n;
        // The number is set first because ChangeCurrentLetter reads it. Letters lie on the same
        // board, and with just this one shown the raycasts below can't hit another letter's
        // circles.
        board->CurrentLetterID = int32_t(n);
        board->ChangeCurrentLetter();
        frames(1);
        std::vector<Element*> circles = letter->children();
        ASSERT_GE(circles.size(), 8u) << n;
        for (size_t k = 1; k <= circles.size(); ++k) {
            Element* c = circles[k - 1];
            SCOPED_TRACE(letter->name + "/" + c->name);
            ASSERT_EQ(c->name, "Circle" + std::to_string(k));
            EXPECT_TRUE(c->get<Image>());
            EXPECT_TRUE(c->get<Button>());
            EXPECT_TRUE(c->get<PointerOverDetector>());
            ASSERT_EQ(c->childCount(), 1u);  // the marker
            c->SetActive(true);              // every circle shown at once, to test the cover
        }
        // This is a second loop because a circle can only be seen to cover its neighbour once both
        // are active.
        for (Element* c : circles) {
            Rect r = c->worldRect();
            // The centre and the four corners, each corner one unit inside the edge. A circle from
            // x 10 to x 40 is tried at x 11, 25 and 39.
            for (Vec2 p : {r.center(), r.min() + Vec2(1, 1), r.max() - Vec2(1, 1), Vec2(r.x + 1, r.y + r.height - 1),
                           Vec2(r.x + r.width - 1, r.y + 1)})
                EXPECT_EQ(EventSystem::raycast(t->scene(), p), c) << letter->name << "/" << c->name;
        }
    }
}

TEST_F(SampleBoardTest, EveryLetterIsFinishedBySlidingAndByTapping) {
    for (int n = 1; n <= 26; ++n) {
        for (bool slide : {true, false}) {
            SCOPED_TRACE("letter " + std::to_string(n) + (slide ? " by sliding" : " by tapping"));
            // The tapping round follows the sliding round on the same letter, so choosing a letter
            // that is already current has to start its tracing afresh.
            board->CurrentLetterID = n;
            board->ChangeCurrentLetter();
            frames(1);
            Element* letter = board->CurrentBoard->child(size_t(n - 1));
            TraceMe* trace = letter->get<TraceMe>();
            // Taken after the letter change, so that just the lines of this round are compared.
            const size_t mark = Log::count();
            // The pointer goes down once, on the first circle, and stays down while it moves over
            // the others in child order.
            if (slide) t->press(test::TestEngine::centreOf(*letter->child(0)));
            for (Element* c : letter->children()) {
                if (slide)
                    t->moveTo(test::TestEngine::centreOf(*c));
                else
                    ASSERT_TRUE(t->clickButton(c));
            }
            if (slide) t->release(test::TestEngine::centreOf(*letter->children().back()));
            EXPECT_TRUE(trace->IsTraceDone);
            // Comparing the whole list fails on a second success line as well as on a missing one.
            EXPECT_EQ(linesStartingWith("All Trace Done Successfully: ", mark),
                      std::vector<std::string>{"All Trace Done Successfully: " +
                                               std::to_string(trace->TotalCountOfCircles)});
            t->moveTo({20, 450});  // off the board
        }
    }
}

}  // namespace
