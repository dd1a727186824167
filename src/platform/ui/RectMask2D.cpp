/*
 * Checks an element for an enabled RectMask2D; disabled ones are skipped.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/scene/Element.h"

namespace cb {

bool RectMask2D::clips(const Element& e) {
    for (auto* m : e.getAll<RectMask2D>())
        if (m->enabled) return true;
    return false;
}

}  // namespace cb
