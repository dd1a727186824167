/*
 * Runs each static orientation operation and reads the result back from Screen. LandscapeLeft
 * appears twice, reached once from Portrait and once from AutoRotation, so it must replace either
 * value; the order of the table therefore matters.
 */
#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "shell/OrientationModify.h"

using namespace cb;

TEST(OrientationModifyTest, EachOperationSetsItsOrientation) {
    const struct {
        void (*op)();
        ScreenOrientation expected;
    } cases[] = {
        {&OrientationModify::Portrait, ScreenOrientation::Portrait},
        {&OrientationModify::LandscapeLeft, ScreenOrientation::LandscapeLeft},
        {&OrientationModify::AutoRotation, ScreenOrientation::AutoRotation},
        {&OrientationModify::LandscapeLeft, ScreenOrientation::LandscapeLeft},
    };
    for (const auto& c : cases) {
        c.op();
        EXPECT_EQ(Screen::orientation(), c.expected);
    }
}
