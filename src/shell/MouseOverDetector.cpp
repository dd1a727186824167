/*
 * Pointer enter and exit events set and clear isOver, which other code can then poll.
 */
#include "shell/MouseOverDetector.h"

#include "platform/core/Log.h"
#include "platform/device/Screen.h"

namespace cb {

// This setting is static, so it applies beyond this component's own element.
void MouseOverDetector::Start() { Physics::queriesHitTriggers = true; }

void MouseOverDetector::OnPointerEnter(PointerEventData&) {
    Log::debug("Mouse enter");
    isOver = true;
}

void MouseOverDetector::OnPointerExit(PointerEventData&) {
    Log::debug("Mouse exit");
    isOver = false;
}

void MouseOverDetector::writeState(Json& out) const { out["isOver"] = isOver; }

}  // namespace cb
