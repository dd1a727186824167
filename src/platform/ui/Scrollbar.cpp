#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/ui/ScrollRect.h"
#include "platform/ui/TrackGeometry.h"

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

Element* Scrollbar::container() const {
    if (auto* h = handleRect.get(); h && h->parent()) return h->parent();
    return element();
}

void Scrollbar::updateVisuals() {
    if (Element* h = handleRect.get()) placeTrackHandle(*h, value_, size_, trackAxisOf(direction));
}

void Scrollbar::dragTo(Vec2 screenPoint) {
    Element* c = container();
    if (!c) return;
    if (auto v = trackValueAt(*c, screenPoint, offset_, size_, trackAxisOf(direction))) setValue(*v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Grabbing the handle keeps it under the pointer; a press on the track brings the
    // handle's middle there.
    auto grab = handleGrabOffset(handleRect.get(), e.screenPosition, trackAxisOf(direction).axis);
    offset_ = grab.value_or(0);
    if (!grab) dragTo(e.screenPosition);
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
    out["direction"] = trackDirectionName(direction);
    Selectable::writeState(out);
}

}  // namespace cb
