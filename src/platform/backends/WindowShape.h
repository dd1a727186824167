#pragma once
#include "platform/device/Screen.h"

namespace cb {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The screen size an orientation allows for a size the user, a request or the held device
// gave: landscape is strictly wider than high, portrait strictly higher than wide,
// auto-rotation takes any shape. Sides the wrong way round are swapped; a square keeps its
// long side and takes the other from the reference 1440:900 ratio. Both backends use it, so
// a headless run turns like the desktop window.
WindowSize orientedWindowSize(ScreenOrientation orientation, int width, int height);

}  // namespace cb
