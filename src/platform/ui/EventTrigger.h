/*
 * Turns the virtual pointer callbacks of one component into events that take listeners. Each
 * override forwards its PointerEventData by reference, so listeners work on the same object the
 * caller passed, for instance when they call Use. Since the class implements nearly every handler
 * interface, its type alone does not tell which kinds it wants; handlesPointerEvent answers that
 * from the current listener counts.
 */
#pragma once
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace cb {

// Pointer events as plain events, so a scene builder can hook a lambda without writing a
// component class. A kind with no listener is not handled here and goes on to the parents.
class EventTrigger : public ComponentOf<EventTrigger>,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler,
                     public IPointerEventFilter {
public:
    Event<PointerEventData&> onPointerEnter;
    Event<PointerEventData&> onPointerExit;
    Event<PointerEventData&> onPointerDown;
    Event<PointerEventData&> onPointerUp;
    Event<PointerEventData&> onPointerClick;
    Event<PointerEventData&> onBeginDrag;
    Event<PointerEventData&> onDrag;
    Event<PointerEventData&> onEndDrag;
    Event<PointerEventData&> onScroll;

    void OnPointerEnter(PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { onPointerExit.Invoke(e); }
    void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
    void OnScroll(PointerEventData& e) override { onScroll.Invoke(e); }

    // Computed on each call, so adding or removing a listener changes the answer at once.
    bool handlesPointerEvent(PointerEventKind kind) const override;
    void writeState(Json& out) const override;

    // Null for InitializePotentialDrag, which has no event here. The pointer refers to a member of
    // this trigger and is valid only as long as the trigger lives.
    const Event<PointerEventData&>* eventFor(PointerEventKind kind) const;
};

}  // namespace cb
