#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/resources/Texture.h"

namespace cb {

// A region of a texture (the whole texture unless a rectangle is given).
class Sprite {
public:
    Sprite() = default;
    explicit Sprite(std::shared_ptr<Texture> t, std::string resourcePath = "")
        : texture(std::move(t)), path(std::move(resourcePath)) {
        if (texture) rect = {0, 0, float(texture->width), float(texture->height)};
    }

    std::shared_ptr<Texture> texture;
    // Pixel rectangle inside the texture, from the bottom left.
    Rect rect;
    std::string path;

    float width() const { return rect.width; }
    float height() const { return rect.height; }
};

}  // namespace cb
