#pragma once
#include <memory>

#include "platform/resources/Sprite.h"
#include "platform/ui/Graphic.h"

namespace cb {

// Draws a sprite tinted by its colour (a plain rectangle of the colour without a sprite).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    // Keep the sprite's aspect inside the rectangle instead of stretching it.
    bool preserveAspect = false;
    // For Filled images: the visible fraction.
    float fillAmount = 1;

    // The sprite's pixel size, or zero without a sprite.
    Vec2 preferredSize() const;

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<Image>(*this); }
    // color, sprite (resource path or null), alpha, raycastTarget, preserveAspect.
    void writeState(Json& out) const override;
};

}  // namespace cb
