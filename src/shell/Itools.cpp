/*
 * Pins a panel's edges to those of its parent, so that it follows the parent's size.
 */
#include "shell/Itools.h"

namespace cb {

void Itools::Start() { SetFullScren(rt.get()); }

void Itools::SetFullScren(Element* panelRectTransform) {
    if (!panelRectTransform) return;
    Element& r = *panelRectTransform;
    // Offsets are measured from the anchors, so zero offsets mean flush edges only with the
    // anchors at the parent's corners.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    // Left and right first, then bottom and top.
    r.setOffsetMin({0, r.offsetMin().y});
    r.setOffsetMax({0, r.offsetMax().y});
    r.setOffsetMin({0, 0});
    r.setOffsetMax({0, 0});
}

void Itools::writeState(Json& out) const { out["rt"] = rt ? Json(rt->name) : Json(); }

}  // namespace cb
