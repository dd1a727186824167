/*
 * Fits the 1440x900 reference inside the screen by the smaller axis ratio: 1920x1080 gives
 * min(1.33, 1.2) = 1.2 and a 1600x900 canvas.
 */
#include "platform/scene/Canvas.h"

#include <algorithm>

#include "platform/device/Screen.h"

namespace cb {

float Canvas::scaleFactor() {
    float f = std::min(Screen::width() / referenceResolution.x, Screen::height() / referenceResolution.y);
    // A zero-sized screen falls back to 1, so callers can divide by the factor.
    return f > 0 ? f : 1.f;
}

Vec2 Canvas::size() {
    float f = scaleFactor();
    return {Screen::width() / f, Screen::height() / f};
}

}  // namespace cb
