#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Scrollbar.h"

namespace cb {

class Ebook;

// Sits on the page's scroll view: when a drag there ends, it hands the horizontal bar's value
// and handle size and the vertical bar's handle size to the reader's swipe rule. The end of
// a drag goes only to the nearest element that listens for it, so this must be on the scroll
// view's own element.
class OnStopDragHorizontal : public ComponentOf<OnStopDragHorizontal>, public IEndDragHandler {
public:
    Ref<Ebook> _Ebook;
    Ref<Scrollbar> Hscrollbar;
    Ref<Scrollbar> Vscrollbar;

    void OnEndDrag(PointerEventData& e) override;
    void writeState(Json& out) const override;
};

}  // namespace cb
