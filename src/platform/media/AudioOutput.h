#pragma once
#include <cstdint>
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
    // An output that owns the clock: the frame of its stream that this moment stands for (a
    // play started now begins there, and one whose end is at or before it has ended); -1 when
    // it keeps no such clock.
    virtual int64_t frameSample() const { return -1; }
    // How many frames before its end a play counts as ended (the next one then starts right
    // at that end, not before): room for frames that come a little late.
    virtual int64_t endLead() const { return 0; }
    // A frame begins: the frame stands for one sample of the output's stream throughout, so
    // that the end of one play and the start of the next are judged on the same sample.
    virtual void frameBegins() {}
    // A source stops: the voice goes (AudioVoice::stopKeepingRest), and an output with a
    // clock finishes the rest of a play that has ended by it. True when the voice was playing.
    virtual bool stopVoice(const std::shared_ptr<AudioVoice>& voice);
};

}  // namespace cb
