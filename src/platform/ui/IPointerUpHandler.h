#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called on the element that took the press when the pointer goes up (or a drag takes over).
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace cb
