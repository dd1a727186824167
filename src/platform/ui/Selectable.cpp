/*
 * Turns pointer events into a selection state and puts the matching tint on a graphic. The pointer
 * handlers just record flags; the state is derived from them on demand, and updateTransition
 * compares it with what was last shown and calls applyTint when they differ. Disabling the control
 * drops the flags and forgets the tinted graphic.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/Element.h"

namespace cb {

const char* selectionStateName(SelectionState s) {
    switch (s) {
        case SelectionState::Normal: return "normal";
        case SelectionState::Highlighted: return "highlighted";
        case SelectionState::Pressed: return "pressed";
        case SelectionState::Selected: return "selected";
        case SelectionState::Disabled: return "disabled";
    }
    return "normal";
}

// A copy starts with no pointer on it and no tint shown yet.
Selectable::Selectable(const Selectable& o)
    : Component(o),
      interactable(o.interactable),
      transition(o.transition),
      colors(o.colors),
      targetGraphic(o.targetGraphic) {}

// May return null when there is neither an explicit target nor a Graphic here; applyTint copes
// with that.
Graphic* Selectable::resolvedTargetGraphic() const {
    if (auto* g = targetGraphic.get()) return g;
    return element() ? go().get<Graphic>() : nullptr;
}

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

// The order is the priority: a held control stays pressed when the pointer slides off it, because
// pointerDown_ is cleared by release or disabling, not by exit.
SelectionState Selectable::currentSelectionState() const {
    if (!interactable) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::stateTint() const {
    Color c;
    switch (currentSelectionState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    // Alpha is scaled too, and nothing is clamped here: alpha 0.5 with a multiplier of 2 gives 1.
    float m = colors.colorMultiplier;
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnPointerDown(PointerEventData&) { pointerDown_ = true; }
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }

// Makes the next updateTransition apply the tint at once instead of fading.
void Selectable::OnEnable() { shown_ = false; }

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = false;
    // A hidden control leaves no tint behind.
    if (transition == Transition::ColorTint)
        if (auto* g = tinted_.get()) g->setTint(Color::white());
    shown_ = false;
    tinted_ = nullptr;
}

void Selectable::applyTint(bool instant) {
    Graphic* g = resolvedTargetGraphic();
    // When the target has changed, the previous graphic must lose its tint here, since tinted_ is
    // about to forget it.
    if (auto* old = tinted_.get(); old && old != g) old->setTint(Color::white());
    if (g) g->CrossFadeColor(stateTint(), instant ? 0 : colors.fadeDuration, true, true);
    tinted_ = g;
    shownState_ = currentSelectionState();
    shownColors_ = colors;
    shown_ = true;
}

void Selectable::updateTransition() {
    if (transition != Transition::ColorTint) return;
    if (!shown_ || tinted_.get() != resolvedTargetGraphic())
        applyTint(true);
    else if (currentSelectionState() != shownState_ || colors != shownColors_)
        applyTint(false);
}

void Selectable::writeState(Json& out) const {
    out["interactable"] = interactable;
    out["colors"] = colors.toJson();
    out["state"] = selectionStateName(currentSelectionState());
}

}  // namespace cb
