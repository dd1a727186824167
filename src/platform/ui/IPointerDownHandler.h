#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called on the nearest press handler from the hit upwards when the pointer goes down.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace cb
