#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/IPointerEnterHandler.h"
#include "platform/ui/IPointerExitHandler.h"

namespace cb {

// Keeps a flag telling whether the pointer is over its element, for components that read it
// every frame instead of handling pointer events (the trace board's circles).
class PointerOverDetector : public ComponentOf<PointerOverDetector>,
                            public IPointerEnterHandler,
                            public IPointerExitHandler {
public:
    bool IsMousOver = false;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void writeState(Json& out) const override;
};

}  // namespace cb
