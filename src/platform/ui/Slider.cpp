#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiGeometry.h"

namespace cb {

float Slider::clampValue(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    if (nv == value_) return;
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
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    set(value_, true);
    updateVisuals();
}

float Slider::normalizedValue() const {
    if (std::fabs(maxValue_ - minValue_) < 1e-6f) return 0;
    return clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::setNormalizedValue(float n) { setValue(lerp(minValue_, maxValue_, clamp01(n))); }

int Slider::axis() const {
    return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
}

bool Slider::reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

Element* Slider::clickRect() const {
    if (auto* h = handleRect.get(); h && h->parent()) return h->parent();
    if (auto* f = fillRect.get(); f && f->parent()) return f->parent();
    return element();
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    int ax = axis();
    if (auto* f = fillRect.get()) {
        Vec2 amin{0, 0}, amax{1, 1};
        if (reversed())
            axisRef(amin, ax) = 1 - n;
        else
            axisRef(amax, ax) = n;
        f->anchorMin = amin;
        f->anchorMax = amax;
    }
    if (auto* h = handleRect.get()) {
        Vec2 amin{0, 0}, amax{1, 1};
        axisRef(amin, ax) = axisRef(amax, ax) = reversed() ? 1 - n : n;
        h->anchorMin = amin;
        h->anchorMax = amax;
    }
}

void Slider::dragTo(Vec2 screenPoint) {
    Element* c = clickRect();
    Vec2 local;
    if (!c || !screenToLocal(*c, screenPoint, local)) return;
    Rect r = c->localRect();
    int ax = axis();
    float size = axisOf(r.size(), ax);
    if (size <= 0) return;
    float v = clamp01((axisOf(local - r.min(), ax) - offset_) / size);
    setNormalizedValue(reversed() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    offset_ = 0;
    // Grabbing the handle keeps it under the pointer; a press on the track jumps there.
    Element* h = handleRect.get();
    Vec2 local;
    if (h && h->containsScreenPoint(e.screenPosition) && screenToLocal(*h, e.screenPosition, local)) {
        offset_ = axisOf(local - h->localRect().center(), axis());
        return;
    }
    dragTo(e.screenPosition);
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
    static const char* const dirs[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    out["direction"] = dirs[int(direction)];
    Selectable::writeState(out);
}

}  // namespace cb
