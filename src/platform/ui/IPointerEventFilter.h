#pragma once
#include "platform/ui/PointerEventData.h"

namespace cb {

// A component that implements handler interfaces but only sometimes wants the events
// (an EventTrigger with no listener of a kind must not swallow that kind).
class IPointerEventFilter {
public:
    virtual ~IPointerEventFilter() = default;
    virtual bool handlesPointerEvent(PointerEventKind kind) const = 0;
};

}  // namespace cb
