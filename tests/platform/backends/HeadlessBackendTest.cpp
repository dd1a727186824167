#include <gtest/gtest.h>

#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/device/Screen.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {
std::string screenSize() { return std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()); }
}  // namespace

// The held device and the orientation give the screen, as the desktop window's shape does.
TEST(HeadlessBackendTest, TheScreenTakesTheOrientationsShapeOfTheHeldDevice) {
    using O = ScreenOrientation;
    struct Case {
        O orientation;
        int w, h;
        const char* expected;
    } cases[] = {
        {O::LandscapeLeft, 1440, 900, "1440x900"},
        {O::LandscapeLeft, 900, 1440, "1440x900"},  // held upright: the picture stays landscape
        {O::LandscapeLeft, 800, 800, "800x500"},
        {O::Portrait, 1440, 900, "900x1440"},
        {O::Portrait, 900, 1440, "900x1440"},
        {O::Portrait, 800, 800, "500x800"},
        {O::AutoRotation, 900, 1440, "900x1440"},  // as held
        {O::AutoRotation, 1440, 900, "1440x900"},
        {O::AutoRotation, 700, 700, "700x700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.orientation)) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        test::TestEngine::Options o;
        o.width = c.w;
        o.height = c.h;
        test::TestEngine t(o);
        Screen::setOrientation(c.orientation);
        t.runFrames(1);
        EXPECT_EQ(screenSize(), c.expected);
        EXPECT_EQ(t.backend().deviceWidth(), c.w);
        EXPECT_EQ(t.backend().deviceHeight(), c.h);
    }
}

// Turning the device during a run: the screen follows from the next frame, every frame
// (nothing resets it to the starting size), and only as far as the orientation lets it.
TEST(HeadlessBackendTest, TurningTheDeviceDuringARunTurnsTheScreenFromTheNextFrame) {
    test::TestEngine t;
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "1440x900");
    t.backend().turn();
    EXPECT_EQ(screenSize(), "1440x900");
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "900x1440");
    t.runFrames(5);
    EXPECT_EQ(screenSize(), "900x1440");
    Screen::setOrientation(ScreenOrientation::LandscapeLeft);
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "1440x900");
    Screen::setOrientation(ScreenOrientation::AutoRotation);
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "900x1440");
    t.backend().setDeviceSize(1024, 768);
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "1024x768");
    t.backend().setDeviceSize(0, 768);  // no such device: unchanged
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "1024x768");
}

// A resolution request sizes the device once, as it sizes the window; full screen keeps it,
// and an orientation change later does not bring back a request the device was turned from.
TEST(HeadlessBackendTest, AResolutionRequestSizesTheDeviceOnce) {
    test::TestEngine t;
    Screen::SetResolution(400, 600, false);
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "400x600");
    t.backend().turn();
    Screen::setOrientation(ScreenOrientation::AutoRotation);
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "600x400");
    Screen::SetResolution(1920, 1080, true);
    t.runFrames(1);
    EXPECT_EQ(screenSize(), "600x400");
}
