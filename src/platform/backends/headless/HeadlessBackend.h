#pragma once
#include <functional>

#include "platform/backends/Backend.h"
#include "platform/backends/WindowShape.h"
#include "platform/device/Input.h"

namespace cb {

// Simulated clock, screen and devices: a fixed step, input set by the runner or a test.
//
// The screen is a held device of a given size. Every frame the screen takes the shape the
// orientation allows for it, as the desktop window does: landscape left wider than high,
// portrait higher than wide, auto-rotation the device's shape as it is held. A resolution
// asked for (not full screen) becomes the device's size. turn() and setDeviceSize() change
// how the device is held during a run; the screen follows from the next frame.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int fps = 60, int width = 1440, int height = 900);
    double beginFrame() override;
    bool headless() const override { return true; }
    bool screenshot(const Scene& scene, const std::string& path) override;

    // What the devices report from the next frame on.
    Input::State& input() { return input_; }
    int fps() const { return fps_; }

    // The device as held, before the orientation has its say.
    int deviceWidth() const { return width_; }
    int deviceHeight() const { return height_; }
    void setDeviceSize(int width, int height);
    // A quarter turn: the device's sides swap.
    void turn() { setDeviceSize(height_, width_); }

    // Renders a scene to a PNG file; installed by the renderer when it is linked in.
    static inline std::function<bool(const Scene&, const std::string&)> screenshotRenderer;

private:
    void applyScreen();
    int fps_, width_, height_;
    int screenChanges_ = -1;
    WindowSize takenRequest_;
    Input::State input_;
};

}  // namespace cb
