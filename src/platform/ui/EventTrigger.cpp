/*
 * Maps each pointer event kind to one of the trigger's events and answers from that whether the
 * trigger wants the kind. handlesPointerEvent and writeState both go through eventFor, so a kind
 * counts as handled only while its event has at least one listener.
 */
#include "platform/ui/EventTrigger.h"

namespace cb {

const Event<PointerEventData&>* EventTrigger::eventFor(PointerEventKind kind) const {
    switch (kind) {
        case PointerEventKind::Enter: return &onPointerEnter;
        case PointerEventKind::Exit: return &onPointerExit;
        case PointerEventKind::Down: return &onPointerDown;
        case PointerEventKind::Up: return &onPointerUp;
        case PointerEventKind::Click: return &onPointerClick;
        case PointerEventKind::BeginDrag: return &onBeginDrag;
        case PointerEventKind::Drag: return &onDrag;
        case PointerEventKind::EndDrag: return &onEndDrag;
        case PointerEventKind::Scroll: return &onScroll;
        // The trigger implements no handler for this kind, so it has no event and is reported as
        // not handled.
        case PointerEventKind::InitializePotentialDrag: return nullptr;
    }
    return nullptr;
}

bool EventTrigger::handlesPointerEvent(PointerEventKind kind) const {
    const auto* ev = eventFor(kind);
    return ev && ev->listenerCount() > 0;
}

void EventTrigger::writeState(Json& out) const {
    // A kind missing from this table would be left out of the listens array even with listeners.
    static const std::pair<PointerEventKind, const char*> kinds[] = {
        {PointerEventKind::Enter, "pointerEnter"}, {PointerEventKind::Exit, "pointerExit"},
        {PointerEventKind::Down, "pointerDown"},   {PointerEventKind::Up, "pointerUp"},
        {PointerEventKind::Click, "pointerClick"}, {PointerEventKind::BeginDrag, "beginDrag"},
        {PointerEventKind::Drag, "drag"},          {PointerEventKind::EndDrag, "endDrag"},
        {PointerEventKind::Scroll, "scroll"},
    };
    Json listened = Json::array();
    for (auto& [kind, name] : kinds)
        if (handlesPointerEvent(kind)) listened.push(name);
    out["listens"] = std::move(listened);
}

}  // namespace cb
