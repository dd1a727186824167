/*
 * Keeps a number within two bounds and mirrors it in the anchors of a fill and a handle. Pointer
 * input goes through dragTo, which turns a screen point into a 0..1 track position, then through
 * setNormalizedValue into set. Every value change ends in set, which clamps, stores, redraws and
 * optionally notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TrackGeometry.h"
#include "platform/ui/UiGeometry.h"

namespace cb {

float Slider::clampValue(float v) const {
    // The bounds may be given in reverse, but std::clamp needs them ordered.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    if (nv == value_) return;
    // Stored and drawn before the event, so a listener already reads the new value.
    value_ = nv;
    updateVisuals();
    if (notify) onValueChanged.Invoke(nv);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

void Slider::setMinValue(float v) {
    if (v == minValue_) return;
    minValue_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    set(value_, true);
    // Needed even if the value stayed the same, as set then returns early: value 5 with the
    // maximum raised from 10 to 20 moves from 0.5 to 0.25 along the track.
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    set(value_, true);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero when the bounds coincide. Reversed bounds still work: from 10 to 0,
    // value 8 gives -2 / -10 = 0.2.
    if (std::fabs(maxValue_ - minValue_) < 1e-6f) return 0;
    return clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::setNormalizedValue(float n) { setValue(lerp(minValue_, maxValue_, clamp01(n))); }

Element* Slider::clickRect() const {
    if (auto* h = handleRect.get(); h && h->parent()) return h->parent();
    if (auto* f = fillRect.get(); f && f->parent()) return f->parent();
    return element();
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    TrackAxis t = trackAxisOf(direction);
    if (auto* f = fillRect.get()) {
        Vec2 amin{0, 0}, amax{1, 1};
        // The fill grows from the track's starting end: at n = 0.3 it spans 0 to 0.3, or 0.7 to 1
        // when reversed.
        if (t.reversed)
            axisRef(amin, t.axis) = 1 - n;
        else
            axisRef(amax, t.axis) = n;
        f->anchorMin = amin;
        f->anchorMax = amax;
    }
    if (auto* h = handleRect.get()) placeTrackHandle(*h, n, 0, t);
}

void Slider::dragTo(Vec2 screenPoint) {
    Element* c = clickRect();
    if (!c) return;
    if (auto v = trackValueAt(*c, screenPoint, offset_, 0, trackAxisOf(direction))) setNormalizedValue(*v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Grabbing the handle keeps it under the pointer; a press on the track jumps there.
    auto grab = handleGrabOffset(handleRect.get(), e.screenPosition, trackAxisOf(direction).axis);
    // A track press resets the offset to 0, so no earlier grab skews the drag that follows.
    offset_ = grab.value_or(0);
    if (!grab) dragTo(e.screenPosition);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    dragTo(e.screenPosition);
}

void Slider::Start() { updateVisuals(); }

void Slider::writeState(Json& out) const {
    out["value"] = value_;
    out["minValue"] = minValue_;
    out["maxValue"] = maxValue_;
    out["wholeNumbers"] = wholeNumbers_;
    out["direction"] = trackDirectionName(direction);
    Selectable::writeState(out);
}

}  // namespace cb
