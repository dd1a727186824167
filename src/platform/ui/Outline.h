#pragma once
#include "platform/scene/Component.h"

namespace cb {

// Draws the element's graphic again behind it, offset by effectDistance in each diagonal,
// in effectColor: an outline for the renderer to draw.
class Outline : public ComponentOf<Outline> {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    // The outline's alpha follows the graphic's.
    bool useGraphicAlpha = true;

    // effectColor, effectDistance, useGraphicAlpha.
    void writeState(Json& out) const override;
};

}  // namespace cb
