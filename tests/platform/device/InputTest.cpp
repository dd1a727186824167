#include <gtest/gtest.h>

#include <string>

#include "platform/device/Input.h"
#include "platform/device/Screen.h"

namespace cb {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        Screen::reset();
    }
    void TearDown() override {
        Input::reset();
        Screen::reset();
    }
};

// "Mouse X" frame by frame on a screen twice the reference size: a touch is lifted, the stale
// position moves, and a new touch begins far away.
TEST_F(InputTest, HorizontalMovementStartsAtZeroWheneverThePositionBecomesKnown) {
    Screen::setSize(2880, 1800);
    struct Frame {
        float x;  // screen pixels
        bool down, tracked;
        float mouseX;
    };
    const Frame frames[] = {
        {1400, false, true, 0},    // the first frame: no jump from the corner
        {1500, true, true, 5},     // 100 screen pixels = 50 reference pixels
        {1300, true, true, -10},
        {1300, false, true, 0},    // released where it stood
        {1300, false, false, 0},   // lifted: no longer known
        {400, false, false, 0},    // whatever the backend leaves there
        {200, true, true, 0},      // a new touch begins: no jump from where the last one ended
        {260, true, true, 3},
        {260, true, true, 0},
    };
    int n = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(++n));
        Input::beginFrame({.down = f.down, .position = {f.x, 100}, .tracked = f.tracked});
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), f.mouseX);
        EXPECT_EQ(Input::mousePosition(), Vec2(f.x, 100));
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0);
}

TEST_F(InputTest, AResetForgetsThePosition) {
    Input::beginFrame({.position = {100, 100}});
    Input::beginFrame({.position = {200, 100}});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10);
    Input::reset();
    Input::beginFrame({.position = {700, 100}});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
}

}  // namespace
}  // namespace cb
