#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called every frame the pointer moves during a drag.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace cb
