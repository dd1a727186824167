/*
 * Reads the scroll bars at the end of a drag and passes their state to the reader.
 */
#include "ebook/OnStopDragHorizontal.h"

#include "ebook/Ebook.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "shell/Trace.h"

namespace cb {

void OnStopDragHorizontal::OnEndDrag(PointerEventData&) {
    const float value = Hscrollbar ? Hscrollbar->value() : 0.f;
    // A missing bar counts as size 1: across, that fails the reader's default limit of 0.8, so
    // nothing turns; down, it passes 0.35.
    const float size = Hscrollbar ? Hscrollbar->size() : 1.f;
    const float vsize = Vscrollbar ? Vscrollbar->size() : 1.f;
    Log::debug("Drag ended: " + traceNumber(value) + " " + traceNumber(size) + " " + traceNumber(vsize));
    if (Ebook* book = _Ebook.get()) book->DragingCase(value, size, vsize);
}

void OnStopDragHorizontal::writeState(Json& out) const {
    out["Hscrollbar"] = Hscrollbar ? Json(Hscrollbar->go().name) : Json();
    out["Vscrollbar"] = Vscrollbar ? Json(Vscrollbar->go().name) : Json();
    out["_Ebook"] = _Ebook ? Json(_Ebook->go().name) : Json();
}

}  // namespace cb
