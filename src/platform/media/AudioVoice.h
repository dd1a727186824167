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
        // On an output that owns the clock (sample frames of its stream): where this play
        // starts, and where its sound ends (-1: not known, as when looping or after a pause).
        int64_t startAt = -1;
        int64_t endsAt = -1;
        // After a stop that left a rest: the next play starts no earlier than the rest's end.
        int64_t notBefore = -1;
        // The rest of a play that ended by the clock, finished by the output on its own.
        bool finishing = false;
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
    // position on like advance(). `at` is the stream frame of out[0]: a play that starts later
    // (startAt) begins inside the block. Returns false when the voice is not playing.
    bool mixInto(float* out, int frames, int channels, int rate, int64_t at = -1);

    // Output frames left of this play at `rate`, from its position: -1 when it has no end
    // (looping, paused, not playing).
    int64_t framesLeft(int rate) const;

    // Stops the voice (position back to 0, as AudioSource::Stop does). When its sound has
    // ended by the output's clock (`now` >= endsAt) but not all of it is mixed yet (`mixed` <
    // endsAt), the rest comes back as a voice of its own for the output to finish. *wasPlaying
    // tells whether the voice was playing.
    std::shared_ptr<AudioVoice> stopKeepingRest(int64_t now, int64_t mixed, bool* wasPlaying);

private:
    // Lock held. Moves on by `step` sample frames of the clip.
    void step(State& s, double frames);

    mutable std::mutex mutex_;
    State state_;
};

}  // namespace cb
