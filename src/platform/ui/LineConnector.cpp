/*
 * Computes the two ends of a line in world space and stores them as points in the line element's
 * own space. setEndpoints and the per-frame update both lead to refresh, which asks worldEnds for
 * the ends and applies the inverse of the element's matrix. writeState recomputes the ends instead
 * of reading them back from the line.
 */
#include "platform/ui/LineConnector.h"

#include <cmath>

#include "platform/ui/UILine.h"

namespace cb {

const char* attachName(LineConnector::Attach a) { return a == LineConnector::Attach::Edge ? "Edge" : "Pivot"; }

void LineConnector::setEndpoints(Element* from, Element* to) {
    endpoints[0] = from;
    endpoints[1] = to;
    refresh();
}

UILine* LineConnector::line() const { return element() ? go().get<UILine>() : nullptr; }

std::optional<std::array<Vec2, 2>> LineConnector::worldEnds() const {
    Element* a = endpoints[0].get();
    Element* b = endpoints[1].get();
    if (!a || !b) return std::nullopt;
    if (attach == Attach::Pivot) return std::array<Vec2, 2>{a->position(), b->position()};

    const Rect ra = a->worldRect(), rb = b->worldRect();
    const Vec2 ca{ra.x + ra.width / 2, ra.y + ra.height / 2};
    const Vec2 cb{rb.x + rb.width / 2, rb.y + rb.height / 2};
    // Vertical separation is tested first, so boxes apart both ways join top to bottom. With a at
    // y 0 to 10 and b at 20 to 30, the ends lie at y 10 and 20. Touching sides count as apart.
    if (ra.max().y <= rb.min().y || rb.max().y <= ra.min().y) {
        const bool aBelow = ca.y < cb.y;
        return std::array<Vec2, 2>{Vec2{ca.x, aBelow ? ra.max().y : ra.min().y},
                                   Vec2{cb.x, aBelow ? rb.min().y : rb.max().y}};
    }
    if (ra.max().x <= rb.min().x || rb.max().x <= ra.min().x) {
        const bool aLeft = ca.x < cb.x;
        return std::array<Vec2, 2>{Vec2{aLeft ? ra.max().x : ra.min().x, ca.y},
                                   Vec2{aLeft ? rb.min().x : rb.max().x, cb.y}};
    }
    return std::array<Vec2, 2>{ca, cb};
}

void LineConnector::refresh() {
    UILine* l = line();
    if (!l) return;
    auto ends = worldEnds();
    const Affine2 m = go().worldMatrix();
    // A matrix that flattens the element, such as a zero scale, has no inverse.
    if (!ends || std::fabs(m.determinant()) < 1e-12f) {
        l->points.clear();
        return;
    }
    const Affine2 inv = m.inverse();
    l->points = {inv.apply((*ends)[0]), inv.apply((*ends)[1])};
}

void LineConnector::writeState(Json& out) const {
    Json ends = Json::array();
    for (const auto& e : endpoints) ends.push(e.get() ? Json(e.get()->path()) : Json(nullptr));
    out["endpoints"] = std::move(ends);
    out["attach"] = attachName(attach);
    if (auto w = worldEnds()) {
        Json pts = Json::array();
        pts.push((*w)[0]);
        pts.push((*w)[1]);
        out["worldEnds"] = std::move(pts);
    } else {
        out["worldEnds"] = nullptr;
    }
}

}  // namespace cb
