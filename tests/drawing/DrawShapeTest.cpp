/*
 * Drives the drawing board with simulated pointer input and checks what comes out: element names,
 * boxes, line points, child order and the log lines. A test picks a mode, presses, lets frames
 * pass so that the delayed element appears, moves and releases, then reads the board's children
 * and the shape list. State carries through a test: each accepted press takes the next number, and
 * that number ends up in the element's name, so adding or dropping a press renumbers what follows.
 * Coordinates are reference pixels with y growing upward, so a box whose pivot is {0, 1} hangs
 * down from its top-left corner.
 */
#include "drawing/DrawShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>

#include "DrawingBoardFixture.h"

namespace cb {
namespace {

class DrawShapeTest : public ::testing::Test {
protected:
    // The board is built inside the scene load, and one frame runs before the test body so that
    // input meets a scene that is already running. The options let a derived fixture choose
    // another window size.
    explicit DrawShapeTest(test::TestEngine::Options o = {}) : t(o) {
        t.load([this](Scene& s) { b.build(s); });
        t.runFrames(1);
    }
    // A press where the pointer already is (a mouse that has not moved, a finger's first frame).
    void pressAt(Vec2 p) {
        // Moving first keeps the jump to the press point out of the press frame. Without it that
        // frame would also count as a move, which in free drawing adds an extra segment.
        t.moveTo(p);
        t.press(p);
    }
    // Press, the 0.1-second wait, one move, release.
    void drag(int mode, Vec2 from, Vec2 to) {
        // Choosing the mode is part of the drag, so a log mark taken before the call also picks up
        // the "Change current draw mod" line.
        b.draw->SetActiveDrawMod(mode);
        pressAt(from);
        // Seven frames outlast the wait, so the element exists before the move. With a release
        // before that, the shape would appear later and go on following the pointer.
        t.runFrames(7);
        t.moveTo(to);
        // The release is at the point of the last move, so it ends the shape without changing its
        // size.
        t.release(to);
    }
    std::vector<std::string> shapeNames() const {
        std::vector<std::string> out;
        // An entry whose element has been destroyed shows as "(gone)", so a stale reference left
        // in the list fails the comparison instead of being skipped.
        for (auto& s : b.draw->AllShapesList) out.push_back(s ? s->name : "(gone)");
        return out;
    }
    static std::vector<std::string> childNames(const Element* e) {
        // Children are listed in drawing order: the first lies beneath the ones after it.
        std::vector<std::string> out;
        for (Element* c : e->children()) out.push_back(c->name);
        return out;
    }
    // The lines the drawing engine quotes, in order.
    std::vector<std::string> quoted(size_t mark) const {
        // Keeps the messages listed below, matched whole or by prefix (rfind with position 0
        // matches at the start alone). An empty result therefore means that none of these was
        // logged, not that the log stayed empty.
        std::vector<std::string> out;
        for (auto& l : t.logSince(mark))
            if (l == "Pressed left click." || l == "Mouse moved" || l == "Done Adding" || l.rfind("outLineThikns: ", 0) == 0 ||
                l.rfind("Change current draw mod: ", 0) == 0 || l.rfind("XXXXXXXXXXXXXXXXXXX", 0) == 0 ||
                l.rfind("Draw mode ", 0) == 0)
                out.push_back(l);
        return out;
    }
    // The segments of a free-drawn stroke bear the same name as their group; the tests rely on
    // getting the group, which is met first.
    Element* shape(const std::string& name) const { return b.board->findDeep(name); }

    // The engine is declared before the board helper, so it is constructed first and destroyed
    // last.
    test::TestEngine t;
    test::DrawingBoard b;
};

using Lines = std::vector<std::string>;

// The counter starts at -1 and goes up at the press, not when an element is made. Here the line
// takes 0, the erase press 1, the rectangle 2, the press that ends off the board 3 and the circle
// 4, which leaves gaps in the names.
TEST_F(DrawShapeTest, NamesCountEveryAcceptedPressEvenErasingAndOffBoardStarts) {
    EXPECT_EQ(b.draw->CurrentShapeSorting, -1);
    size_t mark = t.logMark();
    drag(1, {100, 300}, {200, 300});
    EXPECT_EQ(quoted(mark), (Lines{"Change current draw mod: 1", "Pressed left click.", "outLineThikns: 3", "Done Adding",
                                   "Mouse moved"}));
    EXPECT_EQ(shapeNames(), (Lines{"Line @ 0"}));

    b.draw->SetActiveDrawMod(13);
    pressAt({700, 300});  // on the empty board: nothing to erase, nothing drawn
    t.release({700, 300});
    t.runFrames(7);
    EXPECT_EQ(b.draw->CurrentShapeSorting, 1);
    EXPECT_FALSE(b.draw->IsDrawing);

    drag(2, {300, 500}, {400, 450});
    // A press whose wait ends with the pointer off the board (over the tool bar) draws nothing.
    pressAt({500, 500});
    // The pointer leaves the board before the wait is over. The number 3 is already spent by then,
    // though no element will carry it.
    t.moveTo({500, 850});
    t.runFrames(7);
    t.release({500, 850});
    EXPECT_FALSE(b.draw->IsDrawing);
    drag(4, {700, 400}, {760, 370});
    EXPECT_EQ(shapeNames(), (Lines{"Line @ 0", "Rectangle @ 2", "Circle @ 4"}));
    EXPECT_EQ(b.draw->CurrentShapeSorting, 4);
    // The line and the circle were each put in front of the existing children, the rectangle at
    // the end, so this order differs from that of AllShapesList.
    EXPECT_EQ(childNames(b.board), (Lines{"Circle @ 4", "Line @ 0", "Rectangle @ 2"}));
}

struct DragCase {
    int mode;
    Vec2 from, to;
    Vec2 size;      // of the element's box
    Vec2 position;  // of its pivot
    Vec2 pivot;
};

TEST_F(DrawShapeTest, ShapesFollowTheDragsOfTheModeTable) {
    // The box is measured by distance, not direction: from (100, 500) to (40, 560) gives 60 x 60,
    // lying right of and below the press point. The circle is centred on the press point instead.
    // For the mask, 60 x 40 = 2400, so a picture 2000 wide is scaled by 1.2 and its window starts
    // 975 x 1.2 = 1170 in, which puts the corner at (-870, 1570).
    const DragCase cases[] = {
        {2, {100, 500}, {40, 560}, {60, 60}, {100, 500}, {0, 1}},   // right and down, whichever way dragged
        {3, {200, 500}, {280, 490}, {80, 80}, {200, 500}, {0, 1}},  // square: 80 across, 10 down
        {4, {700, 400}, {760, 370}, {60, 30}, {700, 400}, {0.5f, 0.5f}},
        {9, {500, 600}, {540, 500}, {40, 100}, {500, 600}, {0, 1}},
        // The mask: 40 times the drag box, its window's top-left corner on the press point.
        {12, {300, 400}, {360, 340}, {2400, 2400}, {300 - 975 * 1.2f, 400 + 975 * 1.2f}, {0, 1}},
    };
    for (const DragCase& c : cases) {
        drag(c.mode, c.from, c.to);
        // The list is in order of creation, so its last entry is the shape just dragged, even when
        // that shape went beneath the others on the board.
        Element* e = b.draw->AllShapesList.back().get();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->sizeDelta, c.size) << e->name;
        EXPECT_NEAR(e->position().x, c.position.x, 1e-2f) << e->name;
        EXPECT_NEAR(e->position().y, c.position.y, 1e-2f) << e->name;
        EXPECT_EQ(e->pivot, c.pivot) << e->name;
        EXPECT_EQ(e->parent(), b.board) << e->name;
    }
    Element* mask = shape("Mask @ 4");
    ASSERT_NE(mask, nullptr);
    auto* img = mask->get<Image>();
    EXPECT_EQ(img->color, Color::white());
    EXPECT_TRUE(img->raycastTarget);
    EXPECT_EQ(img->sprite, b.draw->ShapesSprite[12]);
    // The window (50/2000 of the picture, from 975/2000 of it) is exactly the drag box.
    Rect r = mask->worldRect();
    // 2400 x 975 / 2000 = 1170 is the margin on the left and at the top. As y grows upward, the
    // top edge is r.y + r.height and the margin is taken off it.
    EXPECT_NEAR(r.x + r.width * 975 / 2000, 300, 1e-2f);
    EXPECT_NEAR(r.y + r.height - r.height * 975 / 2000, 400, 1e-2f);
    EXPECT_NEAR(r.width * 50 / 2000, 60, 1e-3f);
    // The temporary size still holds the last shape's full box after the release, for a mask the
    // enlarged one and not the 60 x 60 of the drag.
    EXPECT_FLOAT_EQ(b.draw->TemporaryShapeWidth, 2400);
    EXPECT_FLOAT_EQ(b.draw->TemporaryShapeHight, 2400);
    EXPECT_EQ(shape("Square @ 1")->get<Image>()->sprite, nullptr);
    EXPECT_NE(shape("Circle @ 2")->get<UICircle>(), nullptr);
}

// One side under 50 is enough: the window here is 30 wide but 200 high. The picture is scaled by
// 0.6 across and 4 down, so it spans x from -535 to 665 and y from -3500 to 4500 and does lie over
// the rectangle.
TEST_F(DrawShapeTest, AMaskWithAWindowUnderFiftyPixelsIsClearAndTakesNoPointer) {
    drag(2, {100, 500}, {160, 440});
    // 30 x 200: its 1200 x 8000 picture covers the rectangle, fully transparent.
    drag(12, {50, 600}, {80, 400});
    Element* mask = shape("Mask @ 1");
    EXPECT_EQ(mask->sizeDelta, Vec2(1200, 8000));
    EXPECT_EQ(mask->get<Image>()->color, Color::clear());
    EXPECT_FALSE(mask->get<Image>()->raycastTarget);
    // An erase tap reaches the rectangle beneath it.
    b.draw->SetActiveDrawMod(13);
    t.click({130, 470});
    EXPECT_EQ(shapeNames(), (Lines{"Mask @ 1"}));
    // The clear mask can't be tapped, but this call goes by the list and not by the pointer, so it
    // still removes it.
    b.draw->DeleteLastShape();
    EXPECT_TRUE(b.draw->AllShapesList.empty());
}

TEST_F(DrawShapeTest, AMaskAtOpacityZeroIsAsClearAndTakesNoPointerEither) {
    drag(2, {100, 500}, {160, 440});
    // Opacity is read when an element is made, so it has to be set after the rectangle and before
    // the mask.
    b.alpha->_scrollbar->setValue(0);
    drag(12, {300, 400}, {360, 340});  // a 60 x 60 window: the mask is shown, at opacity 0
    Element* mask = shape("Mask @ 1");
    EXPECT_EQ(mask->sizeDelta, Vec2(2400, 2400));
    // The mask stays white and takes over the opacity alone, unlike the narrow-window case, which
    // sets the clear colour.
    EXPECT_EQ(mask->get<Image>()->color, Color(1, 1, 1, 0));
    EXPECT_FALSE(mask->get<Image>()->raycastTarget);
    b.draw->SetActiveDrawMod(13);
    t.click({130, 470});
    EXPECT_EQ(shapeNames(), (Lines{"Mask @ 1"}));
}

TEST_F(DrawShapeTest, AReleaseBeforeTheWaitLeavesTheShapeFollowingUntilTheNextRelease) {
    b.draw->SetActiveDrawMod(2);
    pressAt({100, 500});
    t.release({100, 500});
    EXPECT_FALSE(b.draw->IsDrawing);
    EXPECT_TRUE(b.draw->AllShapesList.empty());
    // The early release did not cancel the pending element. It appears when the wait ends, with no
    // size because the pointer is still on the press point.
    t.runFrames(7);
    ASSERT_TRUE(b.draw->IsDrawing);
    Element* rect = shape("Rectangle @ 0");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta, Vec2(0, 0));
    t.moveTo({150, 450});
    EXPECT_EQ(rect->sizeDelta, Vec2(50, 50));
    // A new press is not taken while it draws; the release after it ends the drawing.
    t.press({170, 430});
    EXPECT_EQ(b.draw->CurrentShapeSorting, 0);
    t.release({180, 430});
    EXPECT_FALSE(b.draw->IsDrawing);
    // The box is still measured from the first press: 180 - 100 = 80 across and 500 - 430 = 70
    // down. The second press did not become a new origin.
    EXPECT_EQ(rect->sizeDelta, Vec2(80, 70));
    t.moveTo({300, 300});
    EXPECT_EQ(rect->sizeDelta, Vec2(80, 70));
    EXPECT_EQ(shapeNames(), (Lines{"Rectangle @ 0"}));
}

// What a drawn element looks like: its box, and its line points or its segments.
struct Drawn {
    std::string name;
    Vec2 size, position;
    std::vector<std::vector<Vec2>> lines;
    // Compares the name, the box and every point exactly, with no tolerance, so even a slight
    // shift of an older shape is caught.
    bool operator==(const Drawn&) const = default;
};

// Copies values out instead of keeping pointers, since the elements go on changing and a snapshot
// must not change with them. Destroyed elements are left out.
std::vector<Drawn> drawnState(const DrawShape& d) {
    std::vector<Drawn> out;
    for (auto& ref : d.AllShapesList) {
        Element* e = ref.get();
        if (!e) continue;
        Drawn s{e->name, e->sizeDelta, e->position(), {}};
        // A straight line holds its points itself, while a free-drawn stroke holds them in its
        // child segments, so both places are read.
        if (auto* l = e->get<UILine>()) s.lines.push_back(l->points);
        for (Element* seg : e->children())
            if (auto* l = seg->get<UILine>()) s.lines.push_back(l->points);
        out.push_back(std::move(s));
    }
    return out;
}

// Lets GoogleTest print the two states readably when a comparison fails. It is found by
// argument-dependent lookup, so it must stay in the namespace of Drawn.
std::ostream& operator<<(std::ostream& os, const Drawn& s) {
    os << s.name << " " << s.size.x << "x" << s.size.y << " at " << s.position.x << "," << s.position.y;
    for (auto& l : s.lines) {
        os << " [";
        for (Vec2 p : l) os << " (" << p.x << "," << p.y << ")";
        os << " ]";
    }
    return os;
}

TEST_F(DrawShapeTest, AModeChosenWhileAShapeStillDrawsFinishesItAndMovesNothingDrawnBefore) {
    // A mode button on the tool bar: its click comes at the button's release, before the
    // board's per-frame tests see that release.
    Element* modeButton = b.toolbar->addChild("ModeButton");
    modeButton->place({0, 0.5f}, {1300, 0}, {60, 60});
    modeButton->add<Image>();
    int next = 0;
    // The listener holds `next` by reference and reads it at the click, so one button serves every
    // case as long as `next` is set before the release.
    modeButton->add<Button>()->onClick.AddListener([&] { b.draw->SetActiveDrawMod(next); });
    const Vec2 buttonAt = test::TestEngine::centreOf(*modeButton);

    // First one finished stroke, line, rectangle and circle are laid down, so that each kind of
    // element is there to be watched for unwanted movement. The stroke is made by hand because
    // free drawing starts without a wait.
    b.draw->SetActiveDrawMod(0);
    pressAt({100, 200});
    t.moveTo({200, 200});
    t.release({200, 200});
    drag(1, {100, 300}, {300, 300});
    drag(2, {100, 600}, {200, 500});
    drag(4, {400, 600}, {460, 560});
    // A quick tap leaves the new element following the pointer; then another mode is chosen.
    struct Case {
        int tapped, chosen;
        Vec2 at;
    };
    const Case cases[] = {{4, 1, {700, 400}}, {1, 2, {760, 350}}, {2, 0, {820, 300}}, {12, 4, {880, 250}}};
    for (auto [tapped, chosen, at] : cases) {
        // Taken anew in each round, because the element of the round before is now one of the
        // finished ones.
        const std::vector<Drawn> before = drawnState(*b.draw);
        b.draw->SetActiveDrawMod(tapped);
        pressAt(at);
        t.release(at);
        t.runFrames(7);
        ASSERT_TRUE(b.draw->IsDrawing) << tapped;
        next = chosen;
        t.press(buttonAt);  // the element follows the pointer there, in its own mode
        // The snapshot comes after the press, when the element has already stretched to the
        // button. The release is at the same point, so from here on nothing may change.
        std::vector<Drawn> pressed = drawnState(*b.draw);
        t.release(buttonAt);
        EXPECT_EQ(b.draw->DrawModID, chosen);
        EXPECT_FALSE(b.draw->IsDrawing) << tapped << " then " << chosen;
        // Two moves with no button held: an element still being drawn would follow them and differ
        // from the snapshot.
        t.moveTo({900, 300});
        t.moveTo({950, 250});
        // It ended there; nothing drawn before it moved.
        EXPECT_EQ(drawnState(*b.draw), pressed) << tapped << " then " << chosen;
        // Exactly one element was added. With it taken off the end, the rest must match the state
        // from before the tap.
        ASSERT_EQ(pressed.size(), before.size() + 1) << tapped << " then " << chosen;
        pressed.pop_back();
        EXPECT_EQ(pressed, before) << tapped << " then " << chosen;
    }
}

TEST_F(DrawShapeTest, OnlyHorizontalMovementIsAMove) {
    b.draw->SetActiveDrawMod(2);
    pressAt({100, 500});
    t.runFrames(7);
    size_t mark = t.logMark();
    t.moveTo({100, 300});
    Element* rect = shape("Rectangle @ 0");
    EXPECT_EQ(rect->sizeDelta, Vec2(0, 0));
    EXPECT_EQ(quoted(mark), Lines{});
    t.moveTo({101, 300});
    // The vertical distance skipped by the first move is not lost. The box is measured afresh from
    // the press point, so one pixel across brings in the full 500 - 300 = 200 down.
    EXPECT_EQ(rect->sizeDelta, Vec2(1, 200));
    EXPECT_EQ(quoted(mark), Lines{"Mouse moved"});
    t.release({101, 300});
}

TEST_F(DrawShapeTest, FreeDrawingChainsSegmentsAndPausesOffTheBoard) {
    b.draw->SetActiveDrawMod(0);
    pressAt({100, 300});
    EXPECT_TRUE(b.draw->IsDrawing);  // at once, no wait
    t.moveTo({150, 300});
    t.moveTo({200, 850});  // over the tool bar: the segment follows, none starts
    t.moveTo({250, 860});
    t.moveTo({300, 300});  // back on the board
    t.moveTo({350, 320});
    t.release({350, 320});
    EXPECT_EQ(shapeNames(), (Lines{"FreeDraw @ 0"}));
    Element* group = shape("FreeDraw @ 0");
    EXPECT_EQ(group->sizeDelta, Vec2(0, 0));
    // The group is an invisible holder without size. It alone has the button, and its segments
    // have none, so that a stroke is erased as a whole.
    EXPECT_EQ(group->get<Image>()->color, Color::clear());
    EXPECT_NE(group->get<Button>(), nullptr);
    // Each new segment goes first, beneath the ones before it.
    std::vector<std::vector<Vec2>> points;
    for (Element* seg : group->children()) {
        EXPECT_EQ(seg->name, "FreeDraw @ 0");
        EXPECT_EQ(seg->get<Button>(), nullptr);
        auto* line = seg->get<UILine>();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->screenSpacePoints);
        EXPECT_TRUE(line->raycastTarget);
        EXPECT_EQ(line->lineThickness, 3);
        points.push_back(line->points);
    }
    // Each move on the board ends the current segment and starts another of no length at the same
    // point. The moves at y 850 and 860 only drag the end of the segment begun at (150, 300); the
    // move back to (300, 300) then fixes it, so the detour leaves no trace. The last entry to be
    // started, first here, is the dot left at the release.
    const std::vector<std::vector<Vec2>> expected = {
        {{350, 320}, {350, 320}},
        {{300, 300}, {350, 320}},
        {{150, 300}, {300, 300}},
        {{100, 300}, {150, 300}},
    };
    EXPECT_EQ(points, expected);
}

TEST_F(DrawShapeTest, PressMoveAndReleaseAreTestedInThatOrderInOneFrame) {
    b.draw->SetActiveDrawMod(0);
    // Done before the mark and before any press, so this movement adds nothing to the lines
    // compared.
    t.moveTo({100, 300});
    size_t mark = t.logMark();
    t.press({120, 300});    // pressed while moving: the stroke starts, then the move ends its first segment
    t.release({140, 300});  // let go while moving: the move ends the second, then the release
    EXPECT_FALSE(b.draw->IsDrawing);
    // In free drawing the first segment is added during the press itself, so its two lines come
    // before "Pressed left click."; in the delayed modes they come after it. Each move likewise
    // adds its new segment before it logs "Mouse moved".
    EXPECT_EQ(quoted(mark), (Lines{"outLineThikns: 3", "Done Adding", "Pressed left click.", "outLineThikns: 3", "Done Adding",
                                   "Mouse moved", "outLineThikns: 3", "Done Adding", "Mouse moved"}));
    std::vector<std::vector<Vec2>> points;
    for (Element* seg : shape("FreeDraw @ 0")->children()) points.push_back(seg->get<UILine>()->points);
    const std::vector<std::vector<Vec2>> expected = {
        {{140, 300}, {140, 300}},
        {{120, 300}, {140, 300}},
        {{120, 300}, {120, 300}},
    };
    EXPECT_EQ(points, expected);
}

TEST_F(DrawShapeTest, AnEraseTapOnOneSegmentDeletesTheWholeStroke) {
    drag(2, {700, 500}, {800, 400});
    b.draw->SetActiveDrawMod(0);
    pressAt({100, 300});
    t.moveTo({200, 300});
    t.moveTo({300, 300});
    t.release({300, 300});
    b.draw->SetActiveDrawMod(13);
    size_t mark = t.logMark();
    t.click({150, 304});  // 4 pixels off a 3-pixel segment: inside the 12-pixel band
    EXPECT_EQ(quoted(mark),
              (Lines{"Pressed left click.", "XXXXXXXXXXXXXXXXXXX Delete from TryToDeleteShape and IsDrawing: False DrawModID= 13",
                     "XXXXXXXXXXXXXXXXXXX Delete from DeleteShape and IsDrawing: False DrawModID= 13"}));
    // Long enough for a delayed element to have appeared, so the check also shows that an erase
    // press draws nothing.
    t.runFrames(7);
    EXPECT_EQ(shapeNames(), (Lines{"Rectangle @ 0"}));
    EXPECT_EQ(childNames(b.board), (Lines{"Rectangle @ 0"}));
    // The rectangle took 0, the stroke 1 and the erase tap 2; deleting does not give numbers back.
    EXPECT_EQ(b.draw->CurrentShapeSorting, 2);
}

TEST_F(DrawShapeTest, AStrokeIsHitOnItsSegmentsOnlyNotAtThePointItsGroupSits) {
    drag(2, {100, 600}, {200, 500});
    b.draw->SetActiveDrawMod(0);
    pressAt({400, 300});
    t.moveTo({500, 300});
    t.release({500, 300});
    // The group sits where the rectangle began, its top-left corner.
    EXPECT_EQ(shape("FreeDraw @ 1")->position(), Vec2(100, 600));
    b.draw->SetActiveDrawMod(13);
    // The group lies exactly here, above the rectangle's corner. The rectangle is what gets
    // deleted, so the group's own position takes no tap.
    t.click({100, 600});
    t.runFrames(1);
    EXPECT_EQ(shapeNames(), (Lines{"FreeDraw @ 1"}));
}

TEST_F(DrawShapeTest, TapsOutsideEraseModeDeleteNothing) {
    drag(2, {100, 500}, {200, 400});
    for (int mode : {0, 4, 12}) {
        b.draw->SetActiveDrawMod(mode);
        // Marked after the mode is set, because that call writes one of the quoted lines itself.
        size_t mark = t.logMark();
        // Called directly, so that the refusal is shown to lie in the method and not in the tap
        // failing to reach it.
        b.draw->TryToDeleteShape(shape("Rectangle @ 0"));
        t.runFrames(1);
        EXPECT_EQ(quoted(mark), Lines{}) << mode;
    }
    b.draw->SetActiveDrawMod(0);
    t.click({150, 450});  // a dot of free drawing on it
    t.runFrames(1);
    EXPECT_EQ(shapeNames(), (Lines{"Rectangle @ 0", "FreeDraw @ 1"}));
}

TEST_F(DrawShapeTest, DeleteLastAndAllAreRefusedWhileDrawing) {
    size_t mark = t.logMark();
    b.draw->DeleteLastShape();  // an empty board
    EXPECT_EQ(quoted(mark), Lines{});
    drag(2, {100, 500}, {150, 450});
    drag(3, {200, 500}, {250, 450});
    drag(4, {400, 500}, {450, 450});
    drag(1, {500, 500}, {550, 450});
    drag(5, {600, 500}, {650, 450});
    b.draw->SetActiveDrawMod(2);
    pressAt({800, 300});
    t.runFrames(7);
    ASSERT_TRUE(b.draw->IsDrawing);
    mark = t.logMark();
    b.draw->DeleteLastShape();
    b.draw->DeleteAllShapes();
    b.draw->DeleteShape(shape("Square @ 1"));
    // Six, because the rectangle still being drawn is already in the list beside the five finished
    // shapes.
    EXPECT_EQ(b.draw->AllShapesList.size(), 6u);
    EXPECT_EQ(quoted(mark), Lines{});
    t.release({850, 250});

    b.draw->DeleteLastShape();
    EXPECT_EQ(shapeNames(), (Lines{"Rectangle @ 0", "Square @ 1", "Circle @ 2", "Line @ 3", "Oval @ 4"}));
    mark = t.logMark();
    b.draw->DeleteAllShapes();
    // Parentheses, not braces: this builds five copies of the line, one for each shape deleted.
    // The mode in it is the active one, 2, whatever kind of shape is removed.
    EXPECT_EQ(quoted(mark), Lines(5, "XXXXXXXXXXXXXXXXXXX Delete from DeleteShape and IsDrawing: False DrawModID= 2"));
    t.runFrames(1);
    EXPECT_TRUE(b.draw->AllShapesList.empty());
    EXPECT_EQ(b.board->childCount(), 0u);
}

TEST_F(DrawShapeTest, LinesAndCirclesGoBeneathEarlierShapes) {
    drag(2, {100, 500}, {300, 300});
    drag(1, {50, 400}, {400, 400});
    drag(4, {200, 400}, {260, 360});
    drag(5, {600, 500}, {650, 450});
    // The line goes in front of the rectangle in the child list and the circle in front of the
    // line, while the oval is added at the end. Of the two round shapes, only the circle goes
    // beneath.
    EXPECT_EQ(childNames(b.board), (Lines{"Circle @ 2", "Line @ 1", "Rectangle @ 0", "Oval @ 3"}));
    // A tap where the line crosses the rectangle finds the rectangle, drawn over it.
    b.draw->SetActiveDrawMod(13);
    t.click({120, 400});
    EXPECT_EQ(shapeNames(), (Lines{"Line @ 1", "Circle @ 2", "Oval @ 3"}));
}

TEST_F(DrawShapeTest, ColourOpacityAndThicknessApplyToTheNextElementOnly) {
    b.preview->color = Color::red();
    b.alpha->_scrollbar->setValue(0.5f);
    b.size->_scrollbar->setValue(0.75f);
    drag(1, {100, 300}, {300, 300});
    UILine* first = shape("Line @ 0")->get<UILine>();
    EXPECT_EQ(first->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(first->lineThickness, 7);

    b.preview->color = Color::blue();
    b.alpha->_scrollbar->setValue(1);
    b.size->_scrollbar->setValue(0.2f);
    // Checked twice: here after the controls have changed, and again below once further elements
    // have been drawn with the new settings.
    EXPECT_EQ(first->color, Color(1, 0, 0, 0.5f));
    drag(1, {100, 500}, {300, 500});
    drag(4, {600, 500}, {700, 450});
    EXPECT_EQ(first->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(first->lineThickness, 7);
    UILine* second = shape("Line @ 1")->get<UILine>();
    EXPECT_EQ(second->color, Color::blue());
    EXPECT_EQ(second->lineThickness, 2);
    EXPECT_EQ(shape("Circle @ 2")->get<UICircle>()->color, Color::blue());
    EXPECT_EQ(b.draw->outLineThikns, 2);
    EXPECT_FLOAT_EQ(b.draw->AlphaDegree, 1);
}

TEST_F(DrawShapeTest, AModeOutsideTheTableIsRefusedWithOneLine) {
    b.draw->SetActiveDrawMod(4);
    // The first id past the end, one below zero, and one far out of range. The whole log is
    // compared here, not just the quoted lines, so a refusal may write nothing else.
    for (int id : {16, -1, 1000}) {
        size_t mark = t.logMark();
        b.draw->SetActiveDrawMod(id);
        EXPECT_EQ(t.logSince(mark), Lines{"Draw mode " + std::to_string(id) + " is not one of 0 to 15; the mode stays 4"});
        EXPECT_EQ(b.draw->DrawModID, 4);
    }
    const std::array<std::string, 16> names = {"FreeDraw", "Line",    "Rectangle", "Square", "Circle", "Oval",
                                               "Triangel", "Pentagon", "Hexagon",  "Star",   "Heart",  "Diamond",
                                               "Mask",     "Erase",    "Arrow",    "Crescent"};
    EXPECT_EQ(b.draw->ShapesNames, names);
    for (int id = 0; id < 16; ++id) EXPECT_EQ(DrawShape::modeName(id), names[size_t(id)]);
    EXPECT_FLOAT_EQ(b.draw->MaskInnerOutOriginalDistance, 975);
    // The two numbers belong together: the window is 50 of the picture's 2000 pixels, so the
    // picture must be 2000 / 50 = 40 times the drag for the window to match it.
    EXPECT_FLOAT_EQ(b.draw->MaskInnerOutOriginalPercentage, 40);
}

TEST_F(DrawShapeTest, AMissingShapePictureDrawsAPlainImage) {
    // The picture is looked up when the element is made, so clearing the entry before the drag is
    // enough.
    b.draw->ShapesSprite[9] = nullptr;
    drag(9, {100, 500}, {200, 400});
    Image* img = shape("Star @ 0")->get<Image>();
    EXPECT_EQ(img->sprite, nullptr);
    EXPECT_EQ(img->color, Color::white());
}

class DrawShapeHalfWindowTest : public DrawShapeTest {
protected:
    // A window of 720 x 450, in which one reference pixel is half a screen pixel.
    DrawShapeHalfWindowTest() : DrawShapeTest({60, 720, 450}) {}
};

TEST_F(DrawShapeHalfWindowTest, OnASmallerWindowWhatIsDrawnLiesUnderTheDrag) {
    // Reference pixels (100, 500) to (40, 560) are screen pixels (50, 250) to (20, 280).
    drag(2, {100, 500}, {40, 560});
    Element* rect = shape("Rectangle @ 0");
    // Kept in screen pixels: the 60 reference pixels of the drag are 30 here. The world rectangle
    // below uses the same unit, with its top edge at 250 and its left edge at 50.
    EXPECT_EQ(b.draw->TemporaryShapeWidth, 30);
    Rect r = rect->worldRect();
    EXPECT_NEAR(r.x, 50, 1e-3f);
    EXPECT_NEAR(r.y + r.height, 250, 1e-3f);
    EXPECT_NEAR(r.width, 30, 1e-3f);
    EXPECT_NEAR(r.height, 30, 1e-3f);
    drag(1, {100, 300}, {400, 320});
    // Unlike the boxes, line points stay in reference pixels, so they equal the drag's own
    // coordinates and are not halved.
    EXPECT_EQ(shape("Line @ 1")->get<UILine>()->points, (std::vector<Vec2>{{100, 300}, {400, 320}}));
}

}  // namespace
}  // namespace cb
