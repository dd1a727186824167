/*
 * Writes the layout sizes as width and height pairs, with unset sizes left as their negative
 * values.
 */
#include "platform/ui/LayoutElement.h"

namespace cb {

void LayoutElement::writeState(Json& out) const {
    out["ignoreLayout"] = ignoreLayout;
    out["minSize"] = Vec2(minWidth, minHeight);
    out["preferredSize"] = Vec2(preferredWidth, preferredHeight);
    out["flexibleSize"] = Vec2(flexibleWidth, flexibleHeight);
}

}  // namespace cb
