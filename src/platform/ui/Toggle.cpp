/*
 * Keeps an on/off state and fades the check graphic to match. Clicks and both setters go through
 * set(), which returns early when the state is unchanged, so a repeated value causes neither a
 * fade nor an event.
 */
#include "platform/ui/Toggle.h"

namespace cb {

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    // isOn_ is updated first because showGraphic reads it.
    showGraphic(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::showGraphic(bool instant) {
    if (auto* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant ? 0.f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::Start() { showGraphic(true); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    showGraphic(true);
}

void Toggle::writeState(Json& out) const {
    out["isOn"] = isOn_;
    Selectable::writeState(out);
}

}  // namespace cb
