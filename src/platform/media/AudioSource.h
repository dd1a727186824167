#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/AudioClip.h"
#include "platform/media/AudioVoice.h"
#include "platform/scene/Component.h"

namespace cb {

// Plays one clip at a time. Its position is kept in sample frames of the clip; time() reads it
// in seconds. Without an output that owns the clock, MediaSystem moves a playing source on by
// each frame's unscaled time and stops it at the clip's end (or wraps when looping).
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource();
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const;
    // Stops the source and rewinds it, also when the clip is the same one.
    void setClip(std::shared_ptr<AudioClip> c);

    // Starts from the current position (0 after Stop or the clip's end); a playing source
    // starts over. Loads the clip's data when it is unloaded; nothing when there is no
    // playable clip.
    void Play();
    // Stops and rewinds to 0.
    void Stop();
    // Stops where it is; UnPause (or Play) goes on from there.
    void Pause();
    void UnPause();

    bool isPlaying() const;
    bool isPaused() const;

    // Position in seconds; setting it is clamped to [0, clip length].
    double time() const;
    void setTime(double seconds);
    // Position in sample frames; setting it is clamped to [0, clip samples].
    int64_t timeSamples() const;
    void setTimeSamples(int64_t frames);

    bool loop() const;
    void setLoop(bool on);
    float volume() const;
    // Clamped to [0, 1].
    void setVolume(float v);
    bool mute() const;
    void setMute(bool on);
    // Starts playing the clip when the component starts.
    bool playOnAwake = false;

    const std::shared_ptr<AudioVoice>& voice() const { return voice_; }

    void Start() override;
    void OnDisable() override;
    void writeState(Json& out) const override;

    // Every live source (main thread), for MediaSystem.
    static const std::vector<AudioSource*>& all();

private:
    void notifyOutput(bool started);
    std::shared_ptr<AudioVoice> voice_;
};

}  // namespace cb
