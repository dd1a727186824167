#include "platform/ui/LineConnector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/UILine.h"

namespace cb {

namespace {

// How far from the centre, as a fraction of d, a ray leaves a box of half size h.
float exitFraction(Vec2 half, Vec2 d) {
    float t = std::numeric_limits<float>::infinity();
    if (d.x != 0) t = std::min(t, half.x / std::fabs(d.x));
    if (d.y != 0) t = std::min(t, half.y / std::fabs(d.y));
    return t;
}

}  // namespace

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
    const Vec2 d = cb - ca;
    const float ta = exitFraction({ra.width / 2, ra.height / 2}, d);
    const float tb = exitFraction({rb.width / 2, rb.height / 2}, d);
    // Boxes that touch or overlap leave no gap to draw in: centre to centre then.
    if (!(ta + tb < 1)) return std::array<Vec2, 2>{ca, cb};
    return std::array<Vec2, 2>{ca + d * ta, cb - d * tb};
}

void LineConnector::refresh() {
    UILine* l = line();
    if (!l) return;
    auto ends = worldEnds();
    const Affine2 m = go().worldMatrix();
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
