/*
 * Writes the outline's colour, offset and alpha setting to the state.
 */
#include "platform/ui/Outline.h"

namespace cb {

void Outline::writeState(Json& out) const {
    out["effectColor"] = effectColor;
    out["effectDistance"] = effectDistance;
    out["useGraphicAlpha"] = useGraphicAlpha;
}

}  // namespace cb
