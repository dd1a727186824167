/*
 * Reports an image's sprite size and its state, adding fillAmount only when the type is Filled.
 */
#include "platform/ui/Image.h"

namespace cb {

Vec2 Image::preferredSize() const { return sprite ? Vec2(sprite->width(), sprite->height()) : Vec2(); }

void Image::writeState(Json& out) const {
    Graphic::writeState(out);
    out["sprite"] = sprite ? Json(sprite->path) : Json(nullptr);
    out["preserveAspect"] = preserveAspect;
    if (type == Type::Filled) out["fillAmount"] = fillAmount;
}

}  // namespace cb
