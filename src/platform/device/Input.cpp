#include "platform/device/Input.h"

#include <cstring>

#include "platform/scene/Canvas.h"

namespace cb {

float Input::GetAxis(const char* axis) {
    if (std::strcmp(axis, "Mouse X") == 0) return mouseX_;
    return 0;
}

void Input::beginFrame(const State& now) {
    prev_ = cur_;
    cur_ = now;
    float dx = Canvas::screenToReference(cur_.position).x - Canvas::screenToReference(prev_.position).x;
    mouseX_ = dx * 0.1f;
}

}  // namespace cb
