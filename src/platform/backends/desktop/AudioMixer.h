#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioOutput.h"

namespace cb {

class AudioVoice;

// Mixes every playing voice into one output stream and owns the audio clock: a voice moves on
// only by the sample frames actually mixed, so positions and clip ends are true to the sample.
// mix() is the device callback; it can be called directly (tests) without any device.
class AudioMixer : public AudioOutput {
public:
    AudioMixer(int sampleRate = 48000, int channels = 2);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the default output device and starts pulling from mix(). False (reason in *error)
    // when there is no device; the mixer then stays usable through mix().
    bool openDevice(std::string* error = nullptr);
    void closeDevice();
    bool deviceOpen() const { return device_ != 0; }

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

    bool ownsClock() const override { return true; }
    void voiceStarted(const std::shared_ptr<AudioVoice>& voice) override;
    void voiceStopped(const std::shared_ptr<AudioVoice>& voice) override;
    int64_t frameSample() const override;
    int64_t endLead() const override;
    void frameBegins() override;
    bool stopVoice(const std::shared_ptr<AudioVoice>& voice) override;
    // Frames mixed since the mixer was made.
    int64_t mixedFrames() const;

    // Writes `frames` interleaved float frames: the sum of every playing voice, clipped to
    // [-1, 1]. Voices that have finished are dropped.
    void mix(float* out, int frames);
    size_t voiceCount() const;

private:
    int rate_;
    int channels_;
    // Lock held. The stream frame the present moment stands for: a frame of the block the
    // device asks for next, as far into it as the time since the last block says (frames
    // mixed so far without a running device).
    int64_t sampleNowLocked() const;
    // Lock held. The current frame's sample, or the present one's outside frames; never one
    // already mixed.
    int64_t frameSampleLocked() const;

    unsigned device_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    int64_t mixed_ = 0;  // stream frames mixed so far
    int lastBlock_ = 0;  // frames of the last block the device asked for
    std::chrono::steady_clock::time_point lastBlockAt_{};
    int64_t frameSample_ = -1;  // the current frame's, taken when it began (-1: none yet)
};

}  // namespace cb
