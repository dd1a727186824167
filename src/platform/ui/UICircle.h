#pragma once
#include <memory>

#include "platform/ui/Graphic.h"

namespace cb {

// A filled ellipse inscribed in its element's rectangle, in its colour. As a pointer target
// it is hit inside the ellipse only, not in the rectangle's corners.
class UICircle : public Graphic {
public:
    bool hitTest(Vec2 screenPoint) const override;

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<UICircle>(*this); }
    // color, alpha, raycastTarget.
    void writeState(Json& out) const override;
};

}  // namespace cb
