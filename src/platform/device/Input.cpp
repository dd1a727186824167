#include "platform/device/Input.h"

#include <cstring>

#include "platform/scene/Canvas.h"

namespace cb {

float Input::GetAxis(const char* axis) {
    if (std::strcmp(axis, "Mouse X") == 0) return mouseX_;
    return 0;
}

void Input::beginFrame(const State& now) {
    const bool moved = known_ && now.tracked;
    prev_ = cur_;
    cur_ = now;
    known_ = now.tracked;
    // Without a known position before, the distance from it would be a jump, not a movement.
    float dx = moved ? Canvas::screenToReference(cur_.position).x - Canvas::screenToReference(prev_.position).x : 0;
    mouseX_ = dx * 0.1f;
}

}  // namespace cb
