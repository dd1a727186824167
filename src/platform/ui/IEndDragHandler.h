#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called on release after a drag began.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace cb
