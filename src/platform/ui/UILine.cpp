/*
 * Hit-tests a polyline in screen pixels. pointsToScreen chooses the matrix, and hitTest maps the
 * points through it and measures the pointer's distance to one segment after another until one is
 * close enough.
 */
#include "platform/ui/UILine.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Canvas.h"
#include "platform/scene/Element.h"

namespace cb {
namespace {

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float len2 = d.x * d.x + d.y * d.y;
    // t is where p projects onto the segment, held to its ends. A zero-length segment takes t = 0
    // and measures to a, which avoids dividing by zero.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.f, 1.f) : 0.f;
    return Vec2::distance(p, a + d * t);
}

}  // namespace

UILine::UILine() { raycastTarget = false; }

Affine2 UILine::pointsToScreen() const {
    if (screenSpacePoints) {
        float f = Canvas::scaleFactor();
        return Affine2::scale({f, f});
    }
    return element() ? go().worldMatrix() : Affine2::scale({1, 1});
}

bool UILine::hitTest(Vec2 screenPoint) const {
    if (!element() || points.empty()) return false;
    Affine2 m = pointsToScreen();
    // The root of the area scale gives one factor for both directions, so a scale of 2 by 8 counts
    // as 4.
    float unit = std::sqrt(std::fabs(m.determinant()));  // screen pixels per unit
    if (unit <= 0) return false;
    float halfBand = std::max(lineThickness * unit, minHitBand) / 2;
    Vec2 prev = m.apply(points[0]);
    if (points.size() == 1) return Vec2::distance(screenPoint, prev) <= halfBand;
    for (size_t i = 1; i < points.size(); ++i) {
        Vec2 next = m.apply(points[i]);
        if (distanceToSegment(screenPoint, prev, next) <= halfBand) return true;
        prev = next;
    }
    return false;
}

void UILine::writeState(Json& out) const {
    Graphic::writeState(out);
    out["points"] = Json::arrayOf(points);
    out["lineThickness"] = lineThickness;
    if (screenSpacePoints) out["screenSpacePoints"] = true;
}

}  // namespace cb
