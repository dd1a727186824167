#include "platform/ui/UILine.h"

namespace cb {

UILine::UILine() { raycastTarget = false; }

void UILine::writeState(Json& out) const {
    Graphic::writeState(out);
    Json pts = Json::array();
    for (Vec2 p : points) pts.push(p);
    out["points"] = std::move(pts);
    out["lineThickness"] = lineThickness;
}

}  // namespace cb
