#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/media/AudioClip.h"

namespace cb {

// The playing state of one audio source, shared between the main thread and an audio output
// thread. Every member locks; the position is a whole sample frame plus the fraction that a
// clock step left over, so timing stays exact to the sample over many frames.
class AudioVoice {
public:
    struct State {
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<const PcmAudio> pcm;  // held while playing, so an unload cannot pull it away
        int64_t position = 0;                 // sample frames from the start
        double fraction = 0;                  // of the next sample frame, 0 <= fraction < 1
        bool playing = false;
        bool paused = false;
        bool loop = false;
        bool mute = false;
        float volume = 1;
    };

    // Runs f on the state under the lock.
    template <class F>
    auto with(F&& f) {
        std::lock_guard lock(mutex_);
        return f(state_);
    }
    template <class F>
    auto with(F&& f) const {
        std::lock_guard lock(mutex_);
        return f(static_cast<const State&>(state_));
    }

    // The clock of a simulated output: moves a playing voice on by `seconds` of its clip. At the
    // end it stops (position back to 0) or, when looping, wraps around.
    void advance(double seconds);

    // For a real output: adds `frames` frames of this voice (volume applied, linear
    // resampling to `rate`, mono/stereo mapped to `channels`) into `out`, and moves the
    // position on like advance(). Returns false when the voice is not playing.
    bool mixInto(float* out, int frames, int channels, int rate);

private:
    // Lock held. Moves on by `step` sample frames of the clip.
    void step(State& s, double frames);

    mutable std::mutex mutex_;
    State state_;
};

}  // namespace cb
