#pragma once
#include "platform/core/Math.h"

namespace cb {

// The overlay canvas that root elements are laid out on: the reference resolution scaled
// to the screen with its aspect kept, so a stretched root fills the screen and world
// positions are screen pixels.
class Canvas {
public:
    static constexpr Vec2 referenceResolution{1440, 900};
    // Reference units to screen pixels.
    static float scaleFactor();
    // Canvas size in reference units (at least the reference resolution in one axis).
    static Vec2 size();
    // Screen pixels to reference pixels and back.
    static Vec2 screenToReference(Vec2 screen) { return screen / scaleFactor(); }
    static Vec2 referenceToScreen(Vec2 ref) { return ref * scaleFactor(); }
};

}  // namespace cb
