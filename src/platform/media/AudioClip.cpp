/*
 * Keeps a sound's decoded samples behind a mutex and decodes them again on demand from a stored
 * source function. LoadAudioData moves the clip through Loading to Loaded or Failed, and
 * UnloadAudioData takes it back to Unloaded. Samples, facts and the Loaded state are published
 * together in adopt, under one lock, so a clip in state Loaded has its samples.
 */
#include "platform/media/AudioClip.h"

namespace cb {

const char* toString(AudioDataLoadState s) {
    switch (s) {
        case AudioDataLoadState::Unloaded: return "Unloaded";
        case AudioDataLoadState::Loading: return "Loading";
        case AudioDataLoadState::Loaded: return "Loaded";
        case AudioDataLoadState::Failed: return "Failed";
    }
    return "Unloaded";
}

AudioClip::AudioClip(std::string name, Source source) : name_(std::move(name)), source_(std::move(source)) {}

std::shared_ptr<AudioClip> AudioClip::fromPcm(std::string name, PcmAudio pcm) {
    auto data = std::make_shared<const PcmAudio>(std::move(pcm));
    // The copy to load again from is the same immutable block: no second copy while loaded.
    auto clip = std::make_shared<AudioClip>(std::move(name), [data](std::string*) { return std::optional<PcmAudio>(*data); });
    clip->adopt(data);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::failed(std::string name, std::string error) {
    // The empty source matters: a later LoadAudioData takes its no-source branch, which keeps the
    // error set here.
    auto clip = std::make_shared<AudioClip>(std::move(name), Source());
    std::lock_guard lock(clip->mutex_);
    clip->state_ = AudioDataLoadState::Failed;
    clip->error_ = std::move(error);
    return clip;
}

double AudioClip::length() const {
    std::lock_guard lock(mutex_);
    // The rate is 0 until a first load succeeds, hence the guard. 96000 sample frames at 48000 Hz
    // give 2.0 seconds.
    return frequency_ > 0 ? double(samples_) / frequency_ : 0.0;
}

int AudioClip::channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

int AudioClip::frequency() const {
    std::lock_guard lock(mutex_);
    return frequency_;
}

int64_t AudioClip::samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

AudioDataLoadState AudioClip::loadState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string AudioClip::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// Takes the mutex itself, which is not recursive, so callers must not hold it.
void AudioClip::adopt(std::shared_ptr<const PcmAudio> pcm) {
    std::lock_guard lock(mutex_);
    channels_ = pcm->channels;
    frequency_ = pcm->sampleRate;
    samples_ = pcm->frameCount();
    pcm_ = std::move(pcm);
    state_ = AudioDataLoadState::Loaded;
    error_.clear();
}

bool AudioClip::LoadAudioData() {
    Source source;
    {
        std::lock_guard lock(mutex_);
        if (state_ == AudioDataLoadState::Loaded) return true;
        if (!source_) {
            state_ = AudioDataLoadState::Failed;
            if (error_.empty()) error_ = "no data to load from";
            return false;
        }
        state_ = AudioDataLoadState::Loading;
        // Copied under the lock so that it can be called after the lock is released.
        source = source_;
    }
    // Decoding runs outside the lock so the mixer can go on reading other state.
    std::string why;
    std::optional<PcmAudio> pcm;
    try {
        pcm = source(&why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    // A result without channels or rate counts as a failure. The facts of an earlier successful
    // load are left as they were.
    if (!pcm || pcm->channels <= 0 || pcm->sampleRate <= 0) {
        std::lock_guard lock(mutex_);
        state_ = AudioDataLoadState::Failed;
        error_ = why.empty() ? "no decodable audio" : why;
        return false;
    }
    adopt(std::make_shared<const PcmAudio>(std::move(*pcm)));
    return true;
}

bool AudioClip::UnloadAudioData() {
    std::lock_guard lock(mutex_);
    if (state_ != AudioDataLoadState::Loaded) return false;
    pcm_.reset();
    state_ = AudioDataLoadState::Unloaded;
    return true;
}

std::shared_ptr<const PcmAudio> AudioClip::pcm() const {
    std::lock_guard lock(mutex_);
    return pcm_;
}

}  // namespace cb
