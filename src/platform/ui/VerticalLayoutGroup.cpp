/*
 * Works out what children ask for, then places them from the top down, widths first and heights
 * second. layoutSizes and totals call each other for nested groups, so a request is computed
 * afresh from the whole subtree and nothing is cached. totals and apply both take their children
 * from layoutChildren and their requests from childSizes, which keeps the sums and the placement
 * in agreement. Only the children's anchors, sizes and positions are written, not the group's own
 * element.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "platform/scene/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UiGeometry.h"

namespace cb {
namespace {

float clampRange(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Anchors the child to the parent's left (x) or top (y) edge, pos in from it.
void setChildAlongAxis(Element& child, int axis, float pos, float size) {
    // With both anchors on one edge, sizeDelta is the child's full size, not a difference from the
    // parent's.
    axisRef(child.anchorMin, axis) = axisRef(child.anchorMax, axis) = axis == 0 ? 0.f : 1.f;
    axisRef(child.sizeDelta, axis) = size;
    // The position is that of the pivot, and y grows upward: pos 10, size 100 and pivot 0.5 give
    // 60 for x and -60 for y.
    axisRef(child.anchoredPosition, axis) = axis == 0 ? pos + size * child.pivot.x : -pos - size * (1 - child.pivot.y);
}

LayoutElement* activeLayoutElement(const Element& e) {
    for (auto* le : e.getAll<LayoutElement>())
        if (le->enabled) return le;
    return nullptr;
}

}  // namespace

LayoutSizes layoutSizes(const Element& e, int axis) {
    LayoutSizes s;
    // The first source that applies is the only one used: an enabled group hides an image, and an
    // image without a sprite lets a raw image count.
    if (auto* g = e.get<VerticalLayoutGroup>(); g && g->enabled)
        s = g->totals(axis);
    else if (auto* img = e.get<Image>(); img && img->enabled && img->sprite)
        s.preferred = axisOf(img->preferredSize(), axis);
    else if (auto* raw = e.get<RawImage>(); raw && raw->enabled && raw->texture)
        s.preferred = axisOf(raw->preferredSize(), axis);
    if (auto* le = activeLayoutElement(e)) {
        float mn = axis == 0 ? le->minWidth : le->minHeight;
        float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
        float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        // A negative value means unset, so 0 is a real override. Each of the three is decided
        // separately and replaces only its own number.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // A minimum of 50 over a preferred 30 raises the preferred to 50; apply relies on this order
    // when it interpolates between the two.
    s.preferred = std::max(s.min, s.preferred);
    return s;
}

std::vector<Element*> VerticalLayoutGroup::layoutChildren() const {
    std::vector<Element*> out;
    if (!element()) return out;
    for (auto* c : go().children()) {
        if (!c->activeInHierarchy()) continue;
        if (auto* le = activeLayoutElement(*c); le && le->ignoreLayout) continue;
        out.push_back(c);
    }
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

namespace {

LayoutSizes childSizes(const Element& child, int axis, bool control, bool forceExpand) {
    LayoutSizes s;
    if (!control) {
        // Equal minimum and preferred sizes mean that a tight group cannot shrink the slot of a
        // child it does not control.
        s.min = s.preferred = axisOf(child.sizeDelta, axis);
    } else {
        s = layoutSizes(child, axis);
    }
    // Force-expand raises the weight to at least 1, so a child that already has weight 3 keeps it
    // and gets three times the share of a neighbour with 1.
    if (forceExpand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

}  // namespace

LayoutSizes VerticalLayoutGroup::totals(int axis) const {
    bool along = axis == 1;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool force = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // Down the column the padding is counted once, here. Across it, padding is added to each
    // child's request, because there the largest child decides and the sizes are not summed.
    LayoutSizes t{pad, pad, 0};
    auto kids = layoutChildren();
    for (auto* k : kids) {
        LayoutSizes s = childSizes(*k, axis, control, force);
        if (along) {
            t.min += s.min + spacing;
            t.preferred += std::max(s.min, s.preferred) + spacing;
            t.flexible += s.flexible;
        } else {
            t.min = std::max(t.min, s.min + pad);
            t.preferred = std::max(t.preferred, std::max(s.min, s.preferred) + pad);
            t.flexible = std::max(t.flexible, s.flexible);
        }
    }
    // The loop adds a gap after each child, one too many: three children of 20 with spacing 5 and
    // no padding come to 75, then 70. An empty group keeps just its padding.
    if (along && !kids.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

void VerticalLayoutGroup::apply() {
    if (!element()) return;
    auto kids = layoutChildren();
    Vec2 size = go().size();
    // Gives the start that aligns the content: width 200, padding 10 on both sides and content 100
    // leave 80 spare, so centering starts at 10 + 40 = 50.
    auto startOffset = [&](int axis, float requiredWithoutPadding) {
        float pad = axis == 0 ? padding.horizontal() : padding.vertical();
        float surplus = axisOf(size, axis) - (requiredWithoutPadding + pad);
        float align = axis == 0 ? textAnchorHorizontal(childAlignment) : textAnchorVertical(childAlignment);
        return (axis == 0 ? padding.left : padding.top) + surplus * align;
    };

    // Across: each child gets the inner width (or its own), placed by the alignment.
    {
        float inner = size.x - padding.horizontal();
        float align = textAnchorHorizontal(childAlignment);
        for (auto* k : kids) {
            LayoutSizes s = childSizes(*k, 0, childControlWidth, childForceExpandWidth);
            // With inner width 180 and preferred 100, a flexible child gets 180 and another gets
            // 100. The minimum wins even when it is wider than the group.
            float required = clampRange(inner, s.min, s.flexible > 0 ? size.x : s.preferred);
            float start = startOffset(0, required);
            if (childControlWidth)
                setChildAlongAxis(*k, 0, start, required);
            else
                setChildAlongAxis(*k, 0, start + (required - k->sizeDelta.x) * align, k->sizeDelta.x);
        }
    }

    // Down: preferred sizes, spare room shared by the flexible ones.
    {
        LayoutSizes t = totals(1);
        float pos = padding.top;
        float flexMultiplier = 0;
        float surplus = size.y - t.preferred;
        if (surplus > 0) {
            // Spare height is either used to align the whole column or shared by weight, not both:
            // 100 spare over weights 1 and 3 gives 25 and 75. startOffset adds the padding itself,
            // so it is taken out of the total first.
            if (t.flexible == 0)
                pos = startOffset(1, t.preferred - padding.vertical());
            else
                flexMultiplier = surplus / t.flexible;
        }
        float minMaxLerp = 0;
        // A group too short for the preferred sizes shrinks its children by one common fraction:
        // minimum 100, preferred 200 and height 150 give 0.5. When the totals are equal, so are
        // each child's two sizes, and 0 serves as well.
        if (t.min != t.preferred) minMaxLerp = clamp01((size.y - t.min) / (t.preferred - t.min));
        float align = textAnchorVertical(childAlignment);
        for (auto* k : kids) {
            LayoutSizes s = childSizes(*k, 1, childControlHeight, childForceExpandHeight);
            float childSize = lerp(s.min, s.preferred, minMaxLerp) + s.flexible * flexMultiplier;
            if (childControlHeight)
                setChildAlongAxis(*k, 1, pos, childSize);
            else
                setChildAlongAxis(*k, 1, pos + (childSize - k->sizeDelta.y) * align, k->sizeDelta.y);
            // The step is the slot's height, not the child's own, so an uncontrolled child smaller
            // than its slot does not pull the next one up.
            pos += childSize + spacing;
        }
    }
}

void VerticalLayoutGroup::writeState(Json& out) const {
    Json pad = Json::object();
    pad["left"] = padding.left;
    pad["right"] = padding.right;
    pad["top"] = padding.top;
    pad["bottom"] = padding.bottom;
    out["padding"] = std::move(pad);
    out["spacing"] = spacing;
    out["childAlignment"] = textAnchorName(childAlignment);
    out["childControlWidth"] = childControlWidth;
    out["childControlHeight"] = childControlHeight;
    out["childForceExpandWidth"] = childForceExpandWidth;
    out["childForceExpandHeight"] = childForceExpandHeight;
}

}  // namespace cb
