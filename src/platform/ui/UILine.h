#pragma once
#include <memory>
#include <vector>

#include "platform/ui/Graphic.h"

namespace cb {

// A polyline drawn lineThickness units wide in its colour, one straight band per segment.
// Its points are in the element's local units (relative to its pivot), or, with
// screenSpacePoints, positions on the canvas in canvas pixels from the screen's bottom left
// (screen pixels / Canvas::scaleFactor), wherever its element sits: a drawing board gives
// the pointer's positions that way. It is never a pointer target by default, so a line drawn
// over controls does not take their clicks; when it is one, it is hit along its band, at
// least minHitBand screen pixels wide so that a finger finds a thin line.
class UILine : public Graphic {
public:
    static constexpr float minHitBand = 12;

    UILine();

    std::vector<Vec2> points;
    float lineThickness = 2;
    bool screenSpacePoints = false;

    // Local units (or canvas pixels) to screen pixels for these points.
    Affine2 pointsToScreen() const;
    bool hitTest(Vec2 screenPoint) const override;

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<UILine>(*this); }
    // color, alpha, raycastTarget, points, lineThickness, screenSpacePoints.
    void writeState(Json& out) const override;
};

}  // namespace cb
