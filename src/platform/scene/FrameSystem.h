#pragma once

namespace cb {

class Scene;

// An engine service that runs at fixed points of every frame (pointer events, tweens,
// layout, audio clocks). Systems know the scene; the scene does not know them.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After time and input are sampled (unscaled step of this frame).
    virtual void beginFrame(Scene&, double unscaledDelta) { (void)unscaledDelta; }
    virtual void pointer(Scene&) {}
    virtual void tweens(Scene&) {}
    virtual void layout(Scene&) {}
    // The scene is about to be replaced or torn down.
    virtual void sceneUnloading(Scene&) {}
};

}  // namespace cb
