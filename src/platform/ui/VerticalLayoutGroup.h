#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/TextAnchor.h"

namespace cb {

class Element;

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
    // Total preferred size (padding and spacing included), for nesting.
    float preferredHeight() const;
    float preferredWidth() const;

    void writeState(Json& out) const override;
};

// A child's preferred size along an axis (0 x, 1 y): its layout group's total, or its
// image's sprite size, or its raw image's texture size; otherwise 0.
float preferredLayoutSize(const Element& e, int axis);

}  // namespace cb
