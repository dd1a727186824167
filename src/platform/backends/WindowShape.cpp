#include "platform/backends/WindowShape.h"

#include <cmath>

#include "platform/scene/Canvas.h"

namespace cb {

WindowSize orientedWindowSize(ScreenOrientation orientation, int width, int height) {
    bool landscape = orientation == ScreenOrientation::LandscapeLeft;
    if ((!landscape && orientation != ScreenOrientation::Portrait) || width <= 0 || height <= 0)
        return {width, height};
    if (width == height) {
        // The short side from the reference ratio; a side too small to shrink grows by one.
        int side = width;
        int shortSide = int(std::lround(double(side) * Canvas::referenceResolution.y / Canvas::referenceResolution.x));
        int longSide = side;
        if (shortSide >= side) {
            shortSide = side;
            longSide = side + 1;
        }
        return landscape ? WindowSize{longSide, shortSide} : WindowSize{shortSide, longSide};
    }
    if (landscape == (width > height)) return {width, height};
    return {height, width};
}

}  // namespace cb
