#pragma once
#include <memory>
#include <vector>

#include "platform/ui/Graphic.h"

namespace cb {

// A polyline through points in the element's local units (relative to its pivot), drawn
// lineThickness units wide in its colour, one straight band per segment. It is never a
// pointer target by default: a line drawn over controls must not take their clicks.
class UILine : public Graphic {
public:
    UILine();

    std::vector<Vec2> points;
    float lineThickness = 2;

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<UILine>(*this); }
    // color, alpha, raycastTarget, points, lineThickness.
    void writeState(Json& out) const override;
};

}  // namespace cb
