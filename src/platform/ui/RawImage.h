#pragma once
#include <memory>

#include "platform/resources/Texture.h"
#include "platform/ui/Graphic.h"

namespace cb {

// Draws a texture (or the part of it that uvRect names, in 0..1 texture coordinates),
// tinted by its colour.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    // The texture's pixel size times the uv rectangle, or zero without a texture.
    Vec2 preferredSize() const;

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<RawImage>(*this); }
    // color, texture (resource path or null), uvRect, alpha, raycastTarget.
    void writeState(Json& out) const override;
};

}  // namespace cb
