#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace cb {

// An on/off control; its graphic (the check mark) is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };

    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    // Fires only when the state actually changes.
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void Start() override;
    void OnEnable() override;

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<Toggle>(*this); }
    // isOn plus the selectable state.
    void writeState(Json& out) const override;

private:
    void set(bool on, bool notify);
    void showGraphic(bool instant);
    bool isOn_ = true;
};

}  // namespace cb
