#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"

namespace cb {

// The kinds of pointer event the EventSystem delivers.
enum class PointerEventKind {
    Enter,
    Exit,
    Down,
    Up,
    Click,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
};

// The primary pointer as the EventSystem sees it this frame. Positions are given both in
// reference pixels (the 1440 x 900 layout units) and in screen pixels, origin bottom-left.
struct PointerEventData {
    Vec2 position;             // reference pixels
    Vec2 pressPosition;        // where the current press began, reference pixels
    Vec2 delta;                // movement since the previous frame, reference pixels
    Vec2 screenPosition;       // screen pixels
    Vec2 pressScreenPosition;  // screen pixels
    Vec2 screenDelta;          // screen pixels
    Vec2 scrollDelta;          // wheel steps this frame, positive = up

    Ref<Element> pointerCurrentRaycast;  // the topmost hit now (may be empty)
    Ref<Element> pointerEnter;           // the topmost hovered element
    Ref<Element> rawPointerPress;        // the hit when the press began
    Ref<Element> pointerPress;           // the element that took the press
    Ref<Element> pointerClick;           // the click listener the press resolved to
    Ref<Element> pointerDrag;            // the element that takes the drag events themselves

    bool pressed = false;           // the pointer is held
    bool dragging = false;          // a drag has begun
    bool eligibleForClick = false;  // a release that resolves to pointerClick still clicks
    bool useDragThreshold = true;   // a drag handler may clear it to drag at once
    bool used = false;              // set by a handler that consumed the event

    void Use() { used = true; }
    bool IsPointerMoving() const { return screenDelta.x != 0 || screenDelta.y != 0; }
    bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
};

}  // namespace cb
