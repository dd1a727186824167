#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called on the drag handler at press time; it may clear useDragThreshold to drag at once.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

}  // namespace cb
