#pragma once
#include <functional>

#include "platform/backends/Backend.h"
#include "platform/device/Input.h"

namespace cb {

// Simulated clock, screen and devices: a fixed step, input set by the runner or a test.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int fps = 60, int width = 1440, int height = 900);
    double beginFrame() override;
    bool headless() const override { return true; }
    bool screenshot(const Scene& scene, const std::string& path) override;

    // What the devices report from the next frame on.
    Input::State& input() { return input_; }
    int fps() const { return fps_; }
    // Renders a scene to a PNG file; installed by the renderer when it is linked in.
    static inline std::function<bool(const Scene&, const std::string&)> screenshotRenderer;

private:
    int fps_, width_, height_;
    Input::State input_;
};

}  // namespace cb
