#pragma once
#include "platform/scene/Component.h"

namespace cb {

class Element;

// Marks its element as clipping its children to its rectangle: they are drawn only inside
// it and take the pointer only inside it. A scroll view's viewport carries one.
class RectMask2D : public ComponentOf<RectMask2D> {
public:
    // Does this element clip its children (an enabled RectMask2D on it)?
    static bool clips(const Element& e);
};

}  // namespace cb
