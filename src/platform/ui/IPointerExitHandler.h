#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called when the element leaves the hover set, also when it is hidden or destroyed.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace cb
