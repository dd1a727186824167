#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "platform/ui/Image.h"
#include "shell/MouseOverDetector.h"
#include "shell/PointerOverDetector.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

// A 200 x 200 target at (400, 400) with a 40 x 40 child at its centre, and a second target far
// away; the detectors sit on the big target.
struct Board {
    Element* target = nullptr;
    Element* child = nullptr;
    PointerOverDetector* pointer = nullptr;
    MouseOverDetector* mouse = nullptr;
};

Board build(test::TestEngine& t) {
    Board b;
    t.load([&](Scene& s) {
        Element* root = s.create("Canvas");
        b.target = root->addChild("Target");
        b.target->place({0, 0}, {400, 400}, {200, 200});
        b.target->add<Image>();
        b.pointer = b.target->add<PointerOverDetector>();
        b.mouse = b.target->add<MouseOverDetector>();
        b.child = b.target->addChild("Marker");
        b.child->place({0.5f, 0.5f}, {0, 0}, {40, 40});
        b.child->add<Image>();
        Element* other = root->addChild("Other");
        other->place({0, 0}, {1100, 400}, {200, 200});
        other->add<Image>();
    });
    t.runFrames(1);
    return b;
}

std::vector<bool> flags(const Board& b) { return {b.pointer->IsMousOver, b.mouse->isOver}; }
const std::vector<bool> kOver{true, true}, kOff{false, false};

TEST(PointerOverDetectorsTest, FlagsFollowEnterAndExitOnly) {
    test::TestEngine t;
    Board b = build(t);
    EXPECT_EQ(flags(b), kOff);

    size_t mark = t.logMark();
    t.moveTo({400, 400});
    EXPECT_EQ(flags(b), kOver);
    // Onto the child: the target stays hovered, so it gets no exit.
    t.moveTo({400, 400});
    t.moveTo({410, 405});
    EXPECT_EQ(flags(b), kOver);
    t.runFrames(120);  // staying over it changes nothing
    t.moveTo({480, 480});
    EXPECT_EQ(flags(b), kOver);
    t.moveTo({1100, 400});  // onto another target
    EXPECT_EQ(flags(b), kOff);
    t.runFrames(5);
    EXPECT_EQ(flags(b), kOff);
    EXPECT_EQ(t.logSince(mark), (std::vector<std::string>{"Mouse enter", "Mouse exit"}));
}

TEST(PointerOverDetectorsTest, APressAndReleaseOverTheElementKeepTheFlag) {
    test::TestEngine t;
    Board b = build(t);
    t.press({400, 400});
    t.release({400, 400});
    EXPECT_EQ(flags(b), kOver);
    t.moveTo({10, 10});  // over nothing
    EXPECT_EQ(flags(b), kOff);
}

TEST(PointerOverDetectorsTest, ADeactivatedElementLosesTheFlagInTheSameFrame) {
    test::TestEngine t;
    Board b = build(t);
    t.moveTo({400, 400});
    ASSERT_EQ(flags(b), kOver);
    size_t mark = t.logMark();
    t.duringNextFrame([&] { b.target->SetActive(false); });
    EXPECT_EQ(flags(b), kOff);
    EXPECT_EQ(t.logSince(mark), (std::vector<std::string>{"Mouse exit"}));
    // Shown again under a pointer that has not moved: it enters again.
    b.target->SetActive(true);
    t.runFrames(1);
    EXPECT_EQ(flags(b), kOver);
}

TEST(PointerOverDetectorsTest, MouseOverDetectorLetsQueriesHitTriggersAtItsStart) {
    Physics::queriesHitTriggers = false;
    test::TestEngine t;
    t.load([](Scene& s) { s.create("Board")->add<MouseOverDetector>(); });
    EXPECT_FALSE(Physics::queriesHitTriggers);
    t.runFrames(1);
    EXPECT_TRUE(Physics::queriesHitTriggers);
}

}  // namespace
