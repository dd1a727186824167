#pragma once
#include <cmath>

#include "platform/core/Math.h"
#include "platform/scene/Element.h"

namespace cb {

// One coordinate of a vector by axis (0 x, 1 y).
inline float& axisRef(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float axisOf(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// A screen point in the element's local units (relative to its pivot); false when the
// element is collapsed to nothing (zero scale).
inline bool screenToLocal(const Element& e, Vec2 screen, Vec2& local) {
    Affine2 m = e.worldMatrix();
    if (std::fabs(m.determinant()) < 1e-12f) return false;
    local = m.inverse().apply(screen);
    return true;
}

}  // namespace cb
