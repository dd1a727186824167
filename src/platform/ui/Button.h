#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace cb {

// Clicked when the pointer is pressed and released over it while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // A click as the user makes it: nothing unless active and interactable.
    void Press();

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<Button>(*this); }
};

}  // namespace cb
