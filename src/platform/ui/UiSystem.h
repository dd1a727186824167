#pragma once
#include "platform/scene/FrameSystem.h"

namespace cb {

class Engine;
class Scene;

// Runs the toolkit's per-frame work. Tweens step: button colour fades and graphic
// cross-fades. Layout step: aspect fitters and layout groups (parents before children),
// then scroll views (spring, inertia, linked bars), then slider and scroll-bar handles and
// input-field labels.
class UiSystem : public FrameSystem {
public:
    void tweens(Scene& scene) override;
    void layout(Scene& scene) override;
};

// Adds the EventSystem and the UiSystem to an engine (once).
void installUiSystems(Engine& engine);

}  // namespace cb
