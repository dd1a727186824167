/*
 * Tests a board of letters whose circles must be traced in number order, by clicks or by sliding
 * the pointer over them. The board is written as an XML template into the in-memory resources, and
 * the fixture builds a hidden container whose controller instantiates it at the first showing.
 * Tests then act through button clicks, pointer moves or direct calls, and read the result from
 * the letters' and circles' visible state and from the log. Helpers number letters and circles
 * from 1, while CurrentCircleID is the number of circles traced so far.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/InstantiateResources.h"
#include "shell/PointerOverDetector.h"
#include "support/TestEngine.h"
#include "tracing/TraceBoardControler.h"
#include "tracing/TraceMe.h"

using namespace cb;

namespace {

// A board of letters, each a list of circle names in order, laid out in a row of 60-pixel
// steps from the board's bottom left; the board is 600 x 300 at the screen's bottom left.
struct Letter {
    std::string name;
    std::vector<std::string> circles;
    // False leaves the TraceMe component out, to make a letter that the controller cannot handle.
    bool traceMe = true;
};

// Here k counts from 0, so the third circle is at x = 50 + 60 * 2 = 170. Circles are 40 wide at
// steps of 60, which leaves gaps of 20, so a pointer on one centre is over no other circle. Marker
// has to stay the first child, because looks() reads it as child 0, and its image takes no
// raycasts, so that it does not cover the circle below it.
std::string circleXml(const std::string& name, int k) {
    return "<Element name=\"" + name + "\" anchorMin=\"0 0\" anchorMax=\"0 0\" position=\"" + std::to_string(50 + 60 * k) +
           " 150\" size=\"40 40\"><Image color=\"0.2 0.4 0.6 1\"/>"
           "<Element name=\"Marker\" anchorMin=\"0 0\" anchorMax=\"1 1\" size=\"0 0\"><Image raycastTarget=\"false\"/></Element>"
           "<Button/><PointerOverDetector/></Element>";
}

// Each letter fills the whole board and starts its circles at x = 50 again, so the letters lie on
// top of each other. Children keep the order of the lists, which circle() and shownLetters() rely
// on.
std::string boardXml(const std::vector<Letter>& letters) {
    std::string x = "<Element name=\"Board\" anchorMin=\"0 0\" anchorMax=\"0 0\" pivot=\"0 0\" size=\"600 300\">";
    for (const auto& l : letters) {
        x += "<Element name=\"" + l.name + "\" anchorMin=\"0 0\" anchorMax=\"1 1\" size=\"0 0\">";
        if (l.traceMe) x += "<TraceMe/>";
        for (size_t k = 0; k < l.circles.size(); ++k) x += circleXml(l.circles[k], int(k));
        x += "</Element>";
    }
    return x + "</Element>";
}

std::vector<std::string> circles(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("Circle" + std::to_string(i));
    return out;
}

// Letters 1 (3 circles), 2 (2 circles) and 3 (4 circles) unless a test gives others.
std::vector<Letter> threeLetters() {
    return {{"ItemTrace1", circles(3)}, {"ItemTrace2", circles(2)}, {"ItemTrace3", circles(4)}};
}

class TraceBoardTest : public ::testing::Test {
protected:
    // The container as the lesson scene has it: hidden, holding the controller, its
    // instantiation component, three titles and the repeat button.
    void build(const std::vector<Letter>& letters = threeLetters(), bool withTemplate = true) {
        // The controller asks for PrefAppPath followed by the board number, "tracing/board" and 1.
        // Without this entry the instantiation fails, which is what withTemplate = false is for.
        if (withTemplate) t.memory().addText("tracing/board1.template.xml", boardXml(letters));
        t.load([this](Scene& s) {
            container = s.create("_TraceBoardControlerContaner");
            board = container->add<TraceBoardControler>();
            auto* maker = container->add<InstantiateResources>();
            Element* holder = container->addChild("parentObject");
            holder->stretch();
            maker->parentObject = holder;
            maker->PrefAppPath = "tracing/board";
            board->_InstantiateResources = maker;
            for (int i = 1; i <= 3; ++i) board->Titels.emplace_back(container->addChild("Titels" + std::to_string(i))->add<Text>());
            Element* repeat = container->addChild("RepeateButton");
            // Anchored at the corner opposite the board, so that a pointer click on it is not over
            // a circle.
            repeat->place({1, 1}, {-100, -50}, {150, 60});
            repeat->add<Image>();
            board->RepeateButton = repeat->add<Button>();
            // Hidden before the first frame runs, so the controller does not start until show().
            container->SetActive(false);
        });
        t.runFrames(1);
    }
    // The controller starts in the frame run here, and CurrentBoard exists only after that. The
    // helpers below dereference it, so a test has to call show() before using them.
    void show() {
        container->SetActive(true);
        t.runFrames(1);
    }
    Element* letter(int n) const { return board->CurrentBoard->find("ItemTrace" + std::to_string(n)); }
    TraceMe& trace(int n) const { return *letter(n)->get<TraceMe>(); }
    // The circles are the letter's only child elements, so circle k is child k - 1.
    Element* circle(int n, int k) const { return letter(n)->child(size_t(k - 1)); }
    std::vector<bool> shownLetters() const {
        std::vector<bool> out;
        for (Element* l : board->CurrentBoard->children()) out.push_back(l->activeSelf());
        return out;
    }
    // Per circle: "-" hidden, "o" next (alpha 0, marker shown), "x" traced (alpha 1, no marker).
    std::string looks(int n) const {
        // A "?" stands for a mix that fits no state, such as alpha 0 without the marker, so a
        // half-updated circle fails the comparison. A hidden circle gives "-" whatever its alpha
        // and marker are.
        std::string out;
        for (Element* c : letter(n)->children()) {
            const float a = c->get<Image>()->color.a;
            const bool marker = c->child(0)->activeSelf();
            if (!c->activeSelf())
                out += '-';
            else if (a == 0 && marker)
                out += 'o';
            else if (a == 1 && !marker)
                out += 'x';
            else
                out += '?';
        }
        return out;
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void tap(int n, int k) { ASSERT_TRUE(t.clickButton(circle(n, k))); }

    test::TestEngine t;
    Element* container = nullptr;
    TraceBoardControler* board = nullptr;
};

TEST_F(TraceBoardTest, AtItsFirstShowingTheBoardIsMadeAndShowsItsTitleAndFirstLetter) {
    build();
    EXPECT_FALSE(board->started());
    size_t mark = t.logMark();
    show();
    ASSERT_TRUE(board->CurrentBoard);
    EXPECT_EQ(board->CurrentBoard->parent()->name, "parentObject");
    EXPECT_EQ(board->_InstantiateResources->PrefAppName, "1");
    // Only the title at index currentBoardID (1) is shown: the second one.
    EXPECT_EQ((std::vector<bool>{board->Titels[0]->go().activeSelf(), board->Titels[1]->go().activeSelf(),
                                 board->Titels[2]->go().activeSelf()}),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(shownLetters(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(trace(1).TotalCountOfCircles, 3);
    EXPECT_EQ(looks(1), "o--");
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{});
}

TEST_F(TraceBoardTest, AChangeBeforeTheBoardExistsOnlySaysSoThenTheStartShowsThatLetter) {
    build();
    size_t mark = t.logMark();
    // As the lesson player does it: show the container, set the letter, change it at once.
    t.duringNextFrame([&] {
        // All of this happens in one pointer step, before the controller has started, so the
        // change finds no board yet.
        container->SetActive(true);
        board->CurrentLetterID = 3;
        board->ChangeCurrentLetter();
    });
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"Can't hide other"});
    // The controller starts in this frame and uses the 3 set before it had a board.
    t.runFrames(1);
    EXPECT_EQ(shownLetters(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(trace(3).TotalCountOfCircles, 4);
    EXPECT_EQ(looks(3), "o---");
}

TEST_F(TraceBoardTest, LetterSteppingWrapsAtBothEnds) {
    build();
    show();
    // Going forward, 26 and anything above it wrap to 1, so 40 gives 1 as well; going back, 1 and
    // 0 both give 26. The range is wider than the template's three letters, so at 26 no letter is
    // shown.
    const struct {
        int from;
        bool next;
        int to;
    } cases[] = {{26, true, 1}, {25, true, 26}, {40, true, 1}, {1, false, 26}, {2, false, 1}, {0, false, 26}, {3, false, 2}};
    for (const auto& c : cases) {
        board->CurrentLetterID = c.from;
        if (c.next)
            board->NextLetter();
        else
            board->PrevLetter();
        EXPECT_EQ(board->CurrentLetterID, c.to) << c.from << (c.next ? " next" : " prev");
        // The board shows the letter it has of that number, or none.
        EXPECT_EQ(shownLetters(), (std::vector<bool>{c.to == 1, c.to == 2, c.to == 3})) << c.to;
    }
    // The wrap follows CurrentTraceCount rather than a fixed 26: with 3 set, the step from 3 leads
    // to 1.
    board->CurrentTraceCount = 3;
    board->CurrentLetterID = 3;
    board->NextLetter();
    EXPECT_EQ(board->CurrentLetterID, 1);
}

TEST_F(TraceBoardTest, CirclesAreTracedOnlyInTheirOrder) {
    build();
    show();
    Image* first = circle(1, 1)->get<Image>();
    TraceMe& a = trace(1);
    a.TraceMeNow("Circle3");  // a later one first: nothing
    a.TraceMeNow("Circle2");
    EXPECT_EQ(a.CurrentCircleID, 0);
    EXPECT_EQ(looks(1), "o--");
    tap(1, 1);
    EXPECT_EQ(a.CurrentCircleID, 1);
    EXPECT_FALSE(a.IsTraceDone);
    EXPECT_EQ(looks(1), "xo-");
    EXPECT_EQ(first->color, Color(0.2f, 0.4f, 0.6f, 1));  // only alpha changes
    EXPECT_EQ(circle(1, 2)->get<Image>()->color, Color(0.2f, 0.4f, 0.6f, 0));
    a.TraceMeNow("Circle3");
    // The tap itself must still succeed, as a traced circle keeps its active button; it is the
    // trace that ignores a number already passed.
    tap(1, 1);  // a traced one again
    EXPECT_EQ(a.CurrentCircleID, 1);
    a.TraceMeNow("Circle2");
    EXPECT_EQ(a.CurrentCircleID, 2);
    EXPECT_EQ(looks(1), "xxo");
}

TEST_F(TraceBoardTest, AFinishedLetterChangesNothingMore) {
    build();
    show();
    size_t mark = t.logMark();
    for (int k = 1; k <= 3; ++k) tap(1, k);
    TraceMe& a = trace(1);
    EXPECT_TRUE(a.IsTraceDone);
    EXPECT_EQ(a.CurrentCircleID, 3);
    EXPECT_EQ(looks(1), "xxx");
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"All Trace Done Successfully: 3"});
    for (int k = 1; k <= 3; ++k) tap(1, k);
    // 4 is the number that would follow the three traced circles, but the letter has no such
    // circle.
    a.TraceMeNow("Circle4");
    t.runFrames(10);
    EXPECT_EQ(a.CurrentCircleID, 3);
    EXPECT_TRUE(a.IsTraceDone);
    EXPECT_EQ(looks(1), "xxx");
    EXPECT_EQ(board->CurrentLetterID, 1);
    EXPECT_EQ(shownLetters(), (std::vector<bool>{true, false, false}));
    // Compared from the same mark as above, so a second completion line from the repeated taps
    // would fail here.
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"All Trace Done Successfully: 3"});
}

TEST_F(TraceBoardTest, RepeatAndRestartBringAHalfTracedLetterBackToItsFirstCircle) {
    build();
    show();
    tap(1, 1);
    tap(1, 2);
    ASSERT_EQ(looks(1), "xxo");
    size_t mark = t.logMark();
    // A click through the real pointer, unlike tap(): the button has to be hit at the place where
    // it is drawn. It takes two frames, and the pointer ends away from the circles.
    t.click(test::TestEngine::centreOf(board->RepeateButton->go()));
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"You Click Repeate Trace"});
    EXPECT_EQ(looks(1), "o--");
    EXPECT_EQ(trace(1).CurrentCircleID, 0);
    EXPECT_FALSE(trace(1).IsTraceDone);
    // The circles' clicks still trace, once each.
    tap(1, 1);
    EXPECT_EQ(looks(1), "xo-");

    // The same reset, called on the letter directly instead of through the board's button.
    trace(1).ReStart();
    EXPECT_EQ(looks(1), "o--");
    EXPECT_EQ(trace(1).CurrentCircleID, 0);
}

TEST_F(TraceBoardTest, SlidingOverTheCirclesTracesThemInOrder) {
    build();
    show();
    auto centre = [&](int k) { return test::TestEngine::centreOf(*circle(1, k)); };
    // Nothing is pressed here: having the pointer over the next circle is enough to trace it.
    t.moveTo(centre(1));
    EXPECT_EQ(looks(1), "xo-");
    EXPECT_TRUE(circle(1, 1)->get<PointerOverDetector>()->IsMousOver);
    t.runFrames(30);  // staying there traces nothing more
    EXPECT_EQ(trace(1).CurrentCircleID, 1);
    size_t mark = t.logMark();
    // Circle 1 is already traced, so the press on it adds nothing. Each move runs a single frame,
    // so a circle has to be traced in the very frame in which the pointer reaches it.
    t.press(centre(1));
    t.moveTo(centre(2));
    t.moveTo(centre(3));
    t.release(centre(3));
    EXPECT_EQ(looks(1), "xxx");
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"All Trace Done Successfully: 3"});
}

TEST_F(TraceBoardTest, SlidingOntoALaterCircleFirstDoesNothing) {
    build({{"ItemTrace1", circles(3)}});
    show();
    // Circle 3 is hidden, so the pointer there is over the letter only; then circle 2, shown
    // but not next.
    Element* third = circle(1, 3);
    t.moveTo(test::TestEngine::centreOf(*third));
    EXPECT_EQ(looks(1), "o--");
    tap(1, 1);
    ASSERT_EQ(looks(1), "xo-");
    circle(1, 3)->SetActive(true);  // as if shown by a scene control
    // One pixel to the side makes the pointer move again, since it already rests on the centre;
    // the circle reaches 20 pixels each way, so it is still inside.
    t.moveTo(test::TestEngine::centreOf(*third) + Vec2(1, 0));
    t.runFrames(1);
    EXPECT_TRUE(third->get<PointerOverDetector>()->IsMousOver);
    // The detector reports the pointer, yet the count stays at 1, because circle 2 is the next
    // one.
    EXPECT_EQ(trace(1).CurrentCircleID, 1);
}

TEST_F(TraceBoardTest, ACircleNameWithoutANumberCanNeverBeTraced) {
    build({{"ItemTrace1", {"Circle1", "CircleB", "Circle3"}}});
    show();
    size_t mark = t.logMark();
    tap(1, 1);
    // CircleB is shown as the next circle because it is second in order, but its name gives no
    // number to match. The letter therefore stays at 1 and Circle3 stays hidden.
    tap(1, 2);
    t.moveTo(test::TestEngine::centreOf(*circle(1, 2)));
    t.runFrames(1);
    EXPECT_EQ(trace(1).CurrentCircleID, 1);
    EXPECT_EQ(looks(1), "xo-");
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{});  // and no exception out of the click
}

TEST_F(TraceBoardTest, ALetterThatCannotBeShownStopsTheRestAndSaysSo) {
    const struct {
        const char* what;
        std::vector<Letter> letters;
    } cases[] = {
        {"a name that is no number",
         {{"ItemTrace1", circles(2)}, {"ItemTraceB", circles(2)}, {"ItemTrace3", circles(2)}}},
        {"a letter without TraceMe",
         {{"ItemTrace1", circles(2)}, {"ItemTrace2", circles(2), false}, {"ItemTrace3", circles(2)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an engine of its own. Creating it clears the log and points the resources
        // at its own memory, and destroying it removes the provider, so the fixture's t must not
        // be used in this test.
        test::TestEngine local;
        local.memory().addText("tracing/board1.template.xml", boardXml(c.letters));
        TraceBoardControler* b = nullptr;
        local.load([&](Scene& s) {
            Element* box = s.create("Box");
            b = box->add<TraceBoardControler>();
            auto* maker = box->add<InstantiateResources>();
            // The box is its own parentObject and is not hidden, so the controller starts in the
            // first frame without a show(). It has no titles, which the start has to cope with.
            maker->parentObject = box;
            maker->PrefAppPath = "tracing/board";
            b->_InstantiateResources = maker;
            b->RepeateButton = box->addChild("RepeateButton")->add<Button>();
        });
        size_t mark = local.logMark();
        local.runFrames(1);
        EXPECT_EQ(local.logSince(mark), std::vector<std::string>{"Can't hide other"});
        // The first letter was handled, the third is left shown as the template has it.
        std::vector<Element*> letters = b->CurrentBoard->children();
        EXPECT_TRUE(letters[0]->activeSelf());
        // The template gives circles alpha 1, so 0 shows that the first letter was reset before
        // the pass stopped. A complete pass would also have hidden the third letter, as letter 1
        // is the current one.
        EXPECT_EQ(letters[0]->child(0)->get<Image>()->color.a, 0);
        EXPECT_TRUE(letters[2]->activeSelf());
    }
}

TEST_F(TraceBoardTest, WithoutABoardEveryShowingOnlySaysSo) {
    build(threeLetters(), false);
    size_t mark = t.logMark();
    show();
    board->NextLetter();
    EXPECT_FALSE(board->CurrentBoard);
    // There is a single warning: NextLetter on the missing board does not report a failed
    // instantiation again.
    EXPECT_EQ(t.logSince(mark), (std::vector<std::string>{"WARINING WE CAN'T ISTANTIATE: tracing/board1",
                                                           "Can't hide other", "Can't hide other"}));
}

TEST_F(TraceBoardTest, EveryLetterIsResetTheHiddenOnesToo) {
    build();
    show();
    board->CurrentLetterID = 3;
    board->ChangeCurrentLetter();
    t.runFrames(1);
    tap(3, 1);
    tap(3, 2);
    ASSERT_EQ(looks(3), "xxo-");
    // Going back to letter 1 hides letter 3, whose two traced circles must be cleared as well. The
    // checks below work on a hidden letter because looks() reads each circle's own active flag,
    // not that of its parents.
    board->CurrentLetterID = 1;
    board->ChangeCurrentLetter();
    EXPECT_EQ(shownLetters(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(trace(3).CurrentCircleID, 0);
    EXPECT_EQ(looks(3), "o---");
}

TEST_F(TraceBoardTest, TheDumpShowsTheBoardsAndTheLettersState) {
    build();
    show();
    tap(1, 1);
    // The state is compared as text, so the names of the keys, their order and their odd spellings
    // are all fixed by this test.
    auto state = [](const Component& c) {
        Json j = Json::object();
        c.writeState(j);
        return j.dump();
    };
    // Elements are written as their path from the top of the scene, and an unset one as null.
    const std::string boardPath = "_TraceBoardControlerContaner/parentObject/Board";
    EXPECT_EQ(state(*board), "{\"currentBoardID\":1,\"CurrentLetterID\":1,\"CurrentTraceCount\":26,"
                             "\"BoardPerfex_name\":\"ItemTrace\",\"CurrentBoard\":\"" + boardPath + "\"}");
    EXPECT_EQ(state(trace(1)),
              "{\"IsTraceDone\":false,\"TotalCountOfCircles\":3,\"CurrentCircleID\":1,\"MainCirlcelName\":\"Circle\"}");
    EXPECT_EQ(state(*board->_InstantiateResources),
              "{\"parentObject\":\"_TraceBoardControlerContaner/parentObject\",\"PrefAppGammeObject\":null,"
              "\"PrefAppPath\":\"tracing/board\",\"PrefAppName\":\"1\",\"IGammeObject\":\"" + boardPath + "\"}");
    // tap() clicks the button without moving the pointer, so no detector has seen it arrive.
    EXPECT_EQ(state(*circle(1, 2)->get<PointerOverDetector>()), "{\"IsMousOver\":false}");
}

TEST(TraceMeTest, SetTransparencyKeepsTheColourAndTakesNoImage) {
    // An image on its own will do, without engine or scene, because SetTransparency is static. The
    // three colour channels must come back exactly as they were, with only alpha going from 0.4 to
    // 0.75.
    Image image;
    image.color = Color(0.1f, 0.2f, 0.3f, 0.4f);
    TraceMe::SetTransparency(&image, 0.75f);
    EXPECT_EQ(image.color, Color(0.1f, 0.2f, 0.3f, 0.75f));
    TraceMe::SetTransparency(nullptr, 1);  // nothing happens
}

}  // namespace
