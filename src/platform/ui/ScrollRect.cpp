/*
 * Moves a content element inside a view from drags, the wheel, scrollbars and code. Input handlers
 * write the content's anchoredPosition or set flags; lateUpdate then runs the spring or inertia,
 * measures drag velocity, updates the bars and fires onValueChanged. Decisions rest on bounds,
 * which gives both rectangles in the view's local units, and on calculateOffset, which gives the
 * move that closes a gap at an edge. lateUpdate compares with the values it stored last time, so
 * it also notices moves made from elsewhere.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiGeometry.h"

namespace cb {
namespace {

// How far content pulled `overStretching` past an edge is drawn: less and less the further
// it goes, never more than the view's size.
float rubberDelta(float overStretching, float viewSize) {
    // No view size means nothing to scale by; this also avoids dividing by zero. With a view of
    // 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    if (viewSize <= 0) return 0;
    float s = overStretching < 0 ? -1.f : 1.f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

// A critically damped spring towards target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates e to the power -x: for x = 1 it gives 1 / 2.715, about 0.368.
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

// Exactly 0 or 1 when within rounding of an edge.
float snapEdges(float v) {
    if (std::fabs(v) < 1e-4f) return 0;
    if (std::fabs(v - 1) < 1e-4f) return 1;
    return v;
}

Rect fromMinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

}  // namespace

Element* ScrollRect::viewElement() const {
    if (auto* v = viewport.get()) return v;
    return element();
}

ScrollRect::Bounds ScrollRect::bounds() const {
    Element* v = viewElement();
    Bounds b;
    b.view = v ? v->localRect() : Rect();
    // Until real content bounds are known the content equals the view, so both early returns below
    // yield no offset and nothing to scroll.
    b.content = b.view;
    Element* c = content.get();
    if (!v || !c) return b;
    Affine2 m = v->worldMatrix();
    if (std::fabs(m.determinant()) < 1e-12f) return b;
    Affine2 inv = m.inverse();
    auto corners = c->worldCorners();
    // The corners are taken through the view's inverse matrix and boxed again, so scaled or
    // rotated content still gives an upright rectangle in view units.
    Vec2 mn = inv.apply(corners[0]), mx = mn;
    for (auto& p : corners) {
        Vec2 l = inv.apply(p);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    Vec2 size = mx - mn, center = (mn + mx) / 2;
    // Content smaller than the view counts as view-sized, placed by its pivot.
    Vec2 excess = b.view.size() - size;
    if (excess.x > 0) {
        // The pivot decides which edge stays put. With a view of 0 to 100 and content of 40 to 100
        // with pivot 1, the excess is 40 and the centre moves from 70 to 50, so the upper end
        // stays at 100.
        center.x -= excess.x * (c->pivot.x - 0.5f);
        size.x = b.view.width;
    }
    if (excess.y > 0) {
        center.y -= excess.y * (c->pivot.y - 0.5f);
        size.y = b.view.height;
    }
    b.content = fromMinMax(center - size / 2, center + size / 2);
    return b;
}

Rect ScrollRect::viewBounds() const { return bounds().view; }
Rect ScrollRect::contentBounds() const { return bounds().content; }

// The move that brings the content (shifted by delta) back inside the view; zero when free.
Vec2 ScrollRect::calculateOffset(const Bounds& b, Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vec2 mn = b.content.min(), mx = b.content.max();
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        // A negative minOffset is a gap at the left, a positive maxOffset one at the right. bounds
        // widens content smaller than the view, so both do not occur together; the tolerance
        // ignores rounding.
        float maxOffset = b.view.max().x - mx.x;
        float minOffset = b.view.min().x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = b.view.max().y - mx.y;
        float minOffset = b.view.min().y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vec2 p) {
    Element* c = content.get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    c->anchoredPosition = p;
}

static float normalizedOnAxis(const Rect& view, const Rect& content, int axis) {
    float cs = axisOf(content.size(), axis), vs = axisOf(view.size(), axis);
    float vmin = axisOf(view.min(), axis), cmin = axisOf(content.min(), axis);
    if (cs <= vs || std::fabs(cs - vs) < 1e-4f) return vmin > cmin + 1e-4f ? 1.f : 0.f;
    // 0 means the lower or left edges meet, 1 the upper or right ones. View 0 to 100 and content
    // -50 to 150 give 50 / 100 = 0.5. Overscrolled content goes outside 0 to 1.
    return snapEdges((vmin - cmin) / (cs - vs));
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds b = bounds();
    return normalizedOnAxis(b.view, b.content, 0);
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds b = bounds();
    return normalizedOnAxis(b.view, b.content, 1);
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds b = bounds();
    return {normalizedOnAxis(b.view, b.content, 0), normalizedOnAxis(b.view, b.content, 1)};
}

void ScrollRect::setNormalized(int axis, float v) {
    Element* c = content.get();
    if (!c) return;
    Bounds b = bounds();
    float hidden = axisOf(b.content.size(), axis) - axisOf(b.view.size(), axis);
    // The inverse of normalizedOnAxis: with a view of 0 to 100 and 200 of content, v = 1 asks for
    // a content minimum of -100.
    float contentMin = axisOf(b.view.min(), axis) - v * hidden;
    float current = axisOf(c->anchoredPosition, axis);
    float next = current + contentMin - axisOf(b.content.min(), axis);
    if (std::fabs(current - next) > 0.01f) {
        axisRef(c->anchoredPosition, axis) = next;
        // Stops inertia from carrying the content away from the position just set.
        axisRef(velocity_, axis) = 0;
    }
}

void ScrollRect::setHorizontalNormalizedPosition(float v) { setNormalized(0, v); }
void ScrollRect::setVerticalNormalizedPosition(float v) { setNormalized(1, v); }
void ScrollRect::setNormalizedPosition(Vec2 p) {
    setNormalized(0, p.x);
    setNormalized(1, p.y);
}

void ScrollRect::scrollbarMoved(int axis, float value) {
    // While updateScrollbars writes the bars, their reports are ignored, or the content would be
    // moved by its own scrollbar update.
    if (updatingBars_ || !isActiveAndEnabled()) return;
    setNormalized(axis, value);
}

void ScrollRect::linkScrollbars() {
    if (auto* h = horizontalScrollbar.get()) {
        h->linkedScrollRect_ = this;
        h->linkedAxis_ = 0;
    }
    if (auto* v = verticalScrollbar.get()) {
        v->linkedScrollRect_ = this;
        v->linkedAxis_ = 1;
    }
}

// A bar already within rounding of the position is left alone, so that moving the
// content from the bar does not echo a second value-changed; edges are always exact.
static void setBarValue(Scrollbar& bar, float v) {
    if (v == 0 || v == 1 || std::fabs(v - bar.value()) > 1e-6f) bar.setValue(v);
}

void ScrollRect::updateScrollbars(const Bounds& b, Vec2 offset) {
    updatingBars_ = true;
    // The bars fire their own value-changed; a listener that throws must not leave us stuck.
    try {
        if (auto* h = horizontalScrollbar.get()) {
            // The bar's size shrinks while the content is past an edge: view 100 and content 400
            // give 0.25, and an offset of 20 gives 0.2.
            h->setSize(b.content.width > 0 ? clamp01((b.view.width - std::fabs(offset.x)) / b.content.width) : 1.f);
            setBarValue(*h, clamp01(normalizedOnAxis(b.view, b.content, 0)));
        }
        if (auto* v = verticalScrollbar.get()) {
            v->setSize(b.content.height > 0 ? clamp01((b.view.height - std::fabs(offset.y)) / b.content.height) : 1.f);
            setBarValue(*v, clamp01(normalizedOnAxis(b.view, b.content, 1)));
        }
    } catch (...) {
        updatingBars_ = false;
        throw;
    }
    updatingBars_ = false;
}

bool ScrollRect::cursorInView(Vec2 screen, Vec2& local) const {
    Element* v = viewElement();
    return v && screenToLocal(*v, screen, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 local;
    if (!cursorInView(e.screenPosition, local)) return;
    // OnDrag works from this starting pair, not from step to step, so rounding does not build up.
    pointerStartCursor_ = local;
    contentStartPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    Vec2 local;
    if (!cursorInView(e.screenPosition, local)) return;
    Bounds b = bounds();
    Vec2 position = contentStartPosition_ + (local - pointerStartCursor_);
    // Past an edge, elastic content follows at a reduced rate; clamped content stops.
    Vec2 offset = calculateOffset(b, position - content->anchoredPosition);
    // offset takes the content exactly to the edge, and subtracting rubberDelta puts part of the
    // overshoot back. In a view of 100, a drag 100 past the edge has an offset of 100 either way
    // and ends about 35.5 past it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= rubberDelta(offset.x, b.view.width);
        if (offset.y != 0) position.y -= rubberDelta(offset.y, b.view.height);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 delta = e.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y = -delta.y;
    // With a single scrolling axis the stronger wheel direction drives it, so a plain vertical
    // wheel also scrolls a horizontal list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (e.IsScrolling()) scrolling_ = true;
    Vec2 position = content->anchoredPosition + delta * (scrollSensitivity * wheelStepPixels);
    if (movementType == MovementType::Clamped) position += calculateOffset(bounds(), position - content->anchoredPosition);
    setContentAnchoredPosition(position);
}

void ScrollRect::OnEnable() {
    linkScrollbars();
    // Makes the next lateUpdate refresh the bars without firing onValueChanged, and keeps an old
    // position out of the drag velocity.
    hasPrev_ = false;
}

void ScrollRect::OnDisable() {
    for (auto* bar : {horizontalScrollbar.get(), verticalScrollbar.get()})
        if (bar && bar->linkedScrollRect_.get() == this) bar->linkedScrollRect_ = nullptr;
    dragging_ = scrolling_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::lateUpdate(float dt) {
    Element* c = content.get();
    if (!c) return;
    linkScrollbars();
    Bounds b = bounds();
    Vec2 offset = calculateOffset(b, {0, 0});
    // The drag velocity divides by dt, so a frame without time skips motion but still updates the
    // bars.
    if (dt > 0) {
        if (!dragging_ && (offset != Vec2(0, 0) || velocity_ != Vec2(0, 0))) {
            Vec2 position = c->anchoredPosition;
            for (int axis = 0; axis < 2; ++axis) {
                float& v = axisRef(velocity_, axis);
                float off = axisOf(offset, axis);
                if (movementType == MovementType::Elastic && off != 0) {
                    float current = axisOf(c->anchoredPosition, axis);
                    float target = current + off;
                    // Wheel input this frame makes the spring three times slower, so it pulls less
                    // against the wheel.
                    float smoothTime = scrolling_ ? elasticity * 3 : elasticity;
                    float p = smoothDamp(current, target, v, smoothTime, dt);
                    // Settle on the edge instead of creeping towards it; the edge is
                    // rounded to 1/1024 px so that bounds arithmetic leaves no residue.
                    if (std::fabs(target - p) < 0.01f) {
                        p = std::round(target * 1024.f) / 1024.f;
                        v = 0;
                    }
                    axisRef(position, axis) = p;
                } else if (inertia) {
                    // decelerationRate is the share of speed left after one second, whatever the
                    // frame rate: at 0.25, a speed of 100 is 50 after half a second.
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1) v = 0;
                    axisRef(position, axis) += v * dt;
                } else {
                    v = 0;
                }
            }
            if (movementType == MovementType::Clamped) position += calculateOffset(b, position - c->anchoredPosition);
            setContentAnchoredPosition(position);
            b = bounds();
            offset = calculateOffset(b, {0, 0});
        }
        if (dragging_ && inertia && hasPrev_) {
            Vec2 newVelocity = (c->anchoredPosition - prevPosition_) / dt;
            // Smooths the drag speed kept for the release: dt 0.02 blends in 20 percent of the new
            // value, and from 0.1 on it replaces the old one.
            float t = std::min(1.f, dt * 10);
            velocity_ = velocity_ + (newVelocity - velocity_) * t;
        }
    }
    bool changed = !hasPrev_ || b.view != prevView_ || b.content != prevContent_ || c->anchoredPosition != prevPosition_;
    if (changed) {
        updateScrollbars(b, offset);
        bool first = !hasPrev_;
        // Stored before the event fires, so content moved by a listener shows up as a change next
        // time.
        prevView_ = b.view;
        prevContent_ = b.content;
        prevPosition_ = c->anchoredPosition;
        hasPrev_ = true;
        if (!first) onValueChanged.Invoke(normalizedPosition());
    }
    scrolling_ = false;
}

void ScrollRect::writeState(Json& out) const {
    out["normalizedPosition"] = normalizedPosition();
    out["velocity"] = velocity_;
    out["horizontal"] = horizontal;
    out["vertical"] = vertical;
    // Indexed by the enum's value, so the order must match MovementType.
    static const char* const types[] = {"Unrestricted", "Elastic", "Clamped"};
    out["movementType"] = types[int(movementType)];
    out["dragging"] = dragging_;
}

}  // namespace cb

