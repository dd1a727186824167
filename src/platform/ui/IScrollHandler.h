#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// Called on the nearest scroll handler under the pointer when the wheel turns.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace cb
