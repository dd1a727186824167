#pragma once
#include <memory>

namespace cb {

class AudioVoice;

// Where playing sounds go. Headless has none: MediaSystem itself moves every playing voice on
// by the frame's unscaled time. A real output (the desktop's mixer) says it owns the clock and
// moves the voices from its own thread with AudioVoice::mixInto; MediaSystem then leaves them.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool ownsClock() const = 0;
    // A source started or stopped playing; the output keeps the voices it mixes.
    virtual void voiceStarted(const std::shared_ptr<AudioVoice>& voice) { (void)voice; }
    virtual void voiceStopped(const std::shared_ptr<AudioVoice>& voice) { (void)voice; }
};

}  // namespace cb
