#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/IPointerEnterHandler.h"
#include "platform/ui/IPointerExitHandler.h"

namespace cb {

// Keeps a flag telling whether the pointer is over its element (the drawing board accepts
// presses only there), and logs each enter and exit.
class MouseOverDetector : public ComponentOf<MouseOverDetector>,
                          public IPointerEnterHandler,
                          public IPointerExitHandler {
public:
    bool isOver = false;

    // Lets ray queries hit trigger volumes, which the board's hit tests rely on.
    void Start() override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void writeState(Json& out) const override;
};

}  // namespace cb
