#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace cb {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
const char* selectionStateName(SelectionState s);

// Base of the controls (button, toggle, input field, slider, scroll bar): the interactable
// flag, the pointer state (inside, held) and the colour tint it puts on its target graphic.
// It takes presses, so a press on a control (interactable or not) never reaches its parents.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Tinted by the state; empty means the Graphic on this element.
    Ref<Graphic> targetGraphic;

    Graphic* resolvedTargetGraphic() const;
    // Interactable, and active and enabled.
    bool IsInteractable() const;
    // Disabled while not interactable, pressed while held, highlighted while hovered.
    SelectionState currentSelectionState() const;
    // The tint the current state asks for (its colour x colorMultiplier).
    Color stateTint() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

    // UiSystem, tweens step: starts a tint fade when the state changed.
    void updateTransition();

    // interactable, colors, state.
    void writeState(Json& out) const override;

protected:
    Selectable() = default;
    Selectable(const Selectable& o);

private:
    void applyTint(bool instant);
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool shown_ = false;  // a tint has been applied since the last enable
    SelectionState shownState_ = SelectionState::Normal;
    ColorBlock shownColors_;
    Ref<Graphic> tinted_;
};

}  // namespace cb
