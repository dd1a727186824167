/*
 * Reports a raw image's size and state.
 */
#include "platform/ui/RawImage.h"

#include <cmath>

namespace cb {

Vec2 RawImage::preferredSize() const {
    if (!texture) return {};
    // The absolute value keeps the size positive when uvRect has a negative width or height.
    return {float(texture->width) * std::fabs(uvRect.width), float(texture->height) * std::fabs(uvRect.height)};
}

void RawImage::writeState(Json& out) const {
    Graphic::writeState(out);
    out["texture"] = texture ? Json(texture->path) : Json(nullptr);
    out["uvRect"] = uvRect;
}

}  // namespace cb
