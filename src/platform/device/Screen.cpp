/*
 * Records a resolution request and raises the change count for the backend to poll; width and
 * height change only through setSize or reset.
 */
#include "platform/device/Screen.h"

namespace cb {

void Screen::SetResolution(int w, int h, bool fullScreen) {
    requestedWidth_ = w;
    requestedHeight_ = h;
    fullScreen_ = fullScreen;
    ++changes_;
}

void Screen::reset() {
    width_ = 1440;
    height_ = 900;
    orientation_ = ScreenOrientation::AutoRotation;
    fullScreen_ = false;
    sleepTimeout_ = SystemSetting;
    changes_ = 0;
    requestedWidth_ = requestedHeight_ = 0;
}

}  // namespace cb
