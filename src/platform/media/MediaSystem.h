#pragma once
#include <memory>

#include "platform/media/AudioOutput.h"
#include "platform/scene/FrameSystem.h"

namespace cb {

class Engine;

// Moves playing audio sources and video players on at the start of every frame, by the
// frame's unscaled time, unless an output that owns the audio clock is set (the sources are
// then moved by that output's thread, and only videos are moved here).
class MediaSystem : public FrameSystem {
public:
    void beginFrame(Scene& scene, double unscaledDelta) override;
    void sceneUnloading(Scene& scene) override;

    void setOutput(std::shared_ptr<AudioOutput> output) { output_ = std::move(output); }
    AudioOutput* output() const { return output_.get(); }
    bool outputOwnsClock() const { return output_ && output_->ownsClock(); }

private:
    std::shared_ptr<AudioOutput> output_;
};

// Adds the media systems to an engine (once).
void installMediaSystems(Engine& engine);

}  // namespace cb
