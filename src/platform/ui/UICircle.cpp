/*
 * Tests a press against an ellipse in the element's local units, so rotation and scale need no
 * handling of their own.
 */
#include "platform/ui/UICircle.h"

#include "platform/scene/Element.h"
#include "platform/ui/UiGeometry.h"

namespace cb {

bool UICircle::hitTest(Vec2 screenPoint) const {
    if (!element()) return false;
    Vec2 local;
    if (!screenToLocal(go(), screenPoint, local)) return false;
    Rect r = go().localRect();
    if (r.width <= 0 || r.height <= 0) return false;
    Vec2 c = r.center();
    // Dividing by the half sizes turns the ellipse into a unit circle: in a 40 by 20 rectangle,
    // the point 10 right and 5 up gives 0.5, a hit.
    float dx = (local.x - c.x) / (r.width / 2), dy = (local.y - c.y) / (r.height / 2);
    return dx * dx + dy * dy <= 1;
}

void UICircle::writeState(Json& out) const { Graphic::writeState(out); }

}  // namespace cb
