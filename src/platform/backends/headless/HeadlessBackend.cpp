#include "platform/backends/headless/HeadlessBackend.h"

#include "platform/backends/WindowShape.h"
#include "platform/device/Screen.h"
#include "platform/media/VideoPlayer.h"

namespace cb {

HeadlessBackend::HeadlessBackend(int fps, int width, int height)
    : fps_(fps > 0 ? fps : 60), width_(width), height_(height) {
    Screen::setSize(width_, height_);
}

void HeadlessBackend::setDeviceSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
}

void HeadlessBackend::applyScreen() {
    // A new resolution request is taken once, like the window takes it (an orientation change
    // does not bring an old one back after a turn); full screen keeps the device.
    if (Screen::changeCount() != screenChanges_) {
        screenChanges_ = Screen::changeCount();
        WindowSize asked{Screen::requestedWidth(), Screen::requestedHeight()};
        if (!Screen::fullScreen() && asked.width > 0 && asked.height > 0 && !(asked == takenRequest_)) {
            takenRequest_ = asked;
            setDeviceSize(asked.width, asked.height);
        }
    }
    WindowSize shown = orientedWindowSize(Screen::orientation(), width_, height_);
    Screen::setSize(shown.width, shown.height);
}

double HeadlessBackend::beginFrame() {
    applyScreen();
    Input::beginFrame(input_);
    input_.wheel = 0;
    return 1.0 / fps_;
}

bool HeadlessBackend::screenshot(const Scene& scene, const std::string& path) {
    for (VideoPlayer* p : VideoPlayer::all()) p->decodeShownPicture();
    return screenshotRenderer ? screenshotRenderer(scene, path) : false;
}

}  // namespace cb
