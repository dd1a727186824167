#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called when the element joins the hover set (the topmost hit and its ancestors).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace cb
