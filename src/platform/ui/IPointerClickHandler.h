#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called when the pointer is released over the element that took the press.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace cb
