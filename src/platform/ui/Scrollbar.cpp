#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiGeometry.h"

namespace cb {

float Scrollbar::stepped(float v) const {
    if (numberOfSteps_ > 1) v = std::round(v * float(numberOfSteps_ - 1)) / float(numberOfSteps_ - 1);
    return v;
}

void Scrollbar::set(float v, bool notify) {
    float nv = stepped(clamp01(v));
    if (nv == value_) return;
    value_ = nv;
    updateVisuals();
    if (!notify) return;
    onValueChanged.Invoke(nv);
    // The linked scroll view follows the bar (only on a notified change), while it is
    // still wired to this bar.
    if (auto* sr = dynamic_cast<ScrollRect*>(linkedScrollRect_.get()))
        if ((linkedAxis_ == 0 ? sr->horizontalScrollbar : sr->verticalScrollbar).get() == this)
            sr->scrollbarMoved(linkedAxis_, value_);
}

void Scrollbar::setValue(float v) { set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { set(v, false); }

void Scrollbar::setSize(float s) {
    s = clamp01(s);
    if (s == size_) return;
    size_ = s;
    updateVisuals();
}

void Scrollbar::setNumberOfSteps(int n) {
    if (n == numberOfSteps_) return;
    numberOfSteps_ = n;
    set(value_, true);
}

int Scrollbar::axis() const {
    return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
}

bool Scrollbar::reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

Element* Scrollbar::container() const {
    if (auto* h = handleRect.get(); h && h->parent()) return h->parent();
    return element();
}

void Scrollbar::updateVisuals() {
    Element* h = handleRect.get();
    if (!h) return;
    int ax = axis();
    float movement = value_ * (1 - size_);
    Vec2 amin{0, 0}, amax{1, 1};
    if (reversed()) {
        axisRef(amin, ax) = 1 - movement - size_;
        axisRef(amax, ax) = 1 - movement;
    } else {
        axisRef(amin, ax) = movement;
        axisRef(amax, ax) = movement + size_;
    }
    h->anchorMin = amin;
    h->anchorMax = amax;
}

void Scrollbar::dragTo(Vec2 screenPoint) {
    Element* c = container();
    Vec2 local;
    if (!c || !screenToLocal(*c, screenPoint, local)) return;
    Rect r = c->localRect();
    int ax = axis();
    float length = axisOf(r.size(), ax);
    float remaining = length * (1 - size_);
    if (remaining <= 0) return;
    // Where the handle's leading edge would be with the grab point under the pointer.
    float corner = axisOf(local - r.min(), ax) - offset_ - length * size_ / 2;
    float v = clamp01(corner / remaining);
    setValue(reversed() ? 1 - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    offset_ = 0;
    Element* h = handleRect.get();
    Vec2 local;
    if (h && h->containsScreenPoint(e.screenPosition) && screenToLocal(*h, e.screenPosition, local)) {
        offset_ = axisOf(local - h->localRect().center(), axis());
        return;
    }
    // A press on the track brings the handle's middle there.
    dragTo(e.screenPosition);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

// The grab offset was taken at the press; a drag only follows it.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    dragTo(e.screenPosition);
}

void Scrollbar::Start() { updateVisuals(); }

void Scrollbar::writeState(Json& out) const {
    out["value"] = value_;
    out["size"] = size_;
    out["numberOfSteps"] = numberOfSteps_;
    static const char* const dirs[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    out["direction"] = dirs[int(direction)];
    Selectable::writeState(out);
}

}  // namespace cb
