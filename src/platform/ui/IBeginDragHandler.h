#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called once the held pointer has moved past the drag threshold.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace cb
