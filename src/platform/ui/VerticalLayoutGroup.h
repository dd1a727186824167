#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/TextAnchor.h"

namespace cb {

class Element;

// What a child asks of a layout group along an axis (0 x, 1 y).
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Places its active children top to bottom inside its rectangle less padding, spacing
// between them, applied in the layout step. A controlled axis sets the child's size (its
// preferred size, plus a share of the spare room when force-expanded); an uncontrolled one
// keeps the child's own size. childAlignment places them when there is room to spare.
class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup> {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    // Lays out the children now.
    void apply();
    // The children that take part: active ones, in order.
    std::vector<Element*> layoutChildren() const;
    // Totals of the children along an axis (padding and spacing included), for nesting.
    LayoutSizes totals(int axis) const;
    float preferredHeight() const { return totals(1).preferred; }
    float preferredWidth() const { return totals(0).preferred; }

    void writeState(Json& out) const override;
};

// From its LayoutElement where set, else its own layout group's totals, its image's sprite
// size or its raw image's texture size; otherwise zero.
LayoutSizes layoutSizes(const Element& e, int axis);
inline float preferredLayoutSize(const Element& e, int axis) { return layoutSizes(e, axis).preferred; }

}  // namespace cb
