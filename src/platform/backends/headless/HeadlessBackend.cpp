#include "platform/backends/headless/HeadlessBackend.h"

#include "platform/device/Screen.h"

namespace cb {

HeadlessBackend::HeadlessBackend(int fps, int width, int height)
    : fps_(fps > 0 ? fps : 60), width_(width), height_(height) {
    Screen::setSize(width_, height_);
}

double HeadlessBackend::beginFrame() {
    Screen::setSize(width_, height_);
    Input::beginFrame(input_);
    input_.wheel = 0;
    return 1.0 / fps_;
}

bool HeadlessBackend::screenshot(const Scene& scene, const std::string& path) {
    return screenshotRenderer ? screenshotRenderer(scene, path) : false;
}

}  // namespace cb
