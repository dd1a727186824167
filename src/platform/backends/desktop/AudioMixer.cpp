#include "platform/backends/desktop/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/media/AudioVoice.h"

namespace cb {

AudioMixer::AudioMixer(int sampleRate, int channels)
    : rate_(sampleRate > 0 ? sampleRate : 48000), channels_(std::clamp(channels, 1, 2)) {}

AudioMixer::~AudioMixer() { closeDevice(); }

bool AudioMixer::openDevice(std::string* error) {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(channels_);
    // 10 ms: short enough that a seek is heard at once, and a whole number of milliseconds,
    // which drivers that time their blocks in milliseconds (SDL's disk driver) keep to. A play
    // started in a frame begins inside the next block, at the frame's own sample (frameSample).
    want.samples = Uint16(std::max(64, rate_ / 100));
    want.userdata = this;
    want.callback = [](void* self, Uint8* stream, int len) {
        auto* m = static_cast<AudioMixer*>(self);
        m->mix(reinterpret_cast<float*>(stream), len / int(sizeof(float)) / m->channels_);
    };
    // The device converts nothing: we resample to whatever rate it really runs at.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        rate_ = have.freq;
    }
    device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioMixer::closeDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    std::lock_guard lock(mutex_);
    lastBlock_ = 0;
    frameSample_ = -1;
}

int64_t AudioMixer::frameSampleLocked() const {
    if (frameSample_ >= 0 && device_) return std::max(frameSample_, mixed_);
    return sampleNowLocked();
}

void AudioMixer::frameBegins() {
    std::lock_guard lock(mutex_);
    frameSample_ = device_ ? sampleNowLocked() : -1;
}

int64_t AudioMixer::sampleNowLocked() const {
    if (!device_ || lastBlock_ <= 0) return mixed_;
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastBlockAt_).count();
    const int64_t into = int64_t(std::max(0.0, since) * rate_);
    return mixed_ + std::min<int64_t>(into, lastBlock_ - 1);
}

int64_t AudioMixer::frameSample() const {
    std::lock_guard lock(mutex_);
    return frameSampleLocked();
}

int64_t AudioMixer::endLead() const {
    // 2 ms: a frame that comes that much late still starts the next clip within one frame.
    std::lock_guard lock(mutex_);
    return device_ ? rate_ / 500 : 0;
}

int64_t AudioMixer::mixedFrames() const {
    std::lock_guard lock(mutex_);
    return mixed_;
}

void AudioMixer::voiceStarted(const std::shared_ptr<AudioVoice>& voice) {
    if (!voice) return;
    std::lock_guard lock(mutex_);
    // The play starts at the sample this moment stands for, not at the next block's start.
    const int64_t now = frameSampleLocked();
    const int64_t left = voice->framesLeft(rate_);
    voice->with([&](AudioVoice::State& s) {
        // Not over the rest of the play this one follows on the same source.
        const int64_t start = std::max(now, s.notBefore);
        s.notBefore = -1;
        s.startAt = start;
        s.endsAt = left >= 0 ? start + left : -1;
    });
    if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

bool AudioMixer::stopVoice(const std::shared_ptr<AudioVoice>& voice) {
    if (!voice) return false;
    std::lock_guard lock(mutex_);
    bool wasPlaying = false;
    const int64_t lead = device_ ? rate_ / 500 : 0;
    std::shared_ptr<AudioVoice> rest = voice->stopKeepingRest(frameSampleLocked() + lead, mixed_, &wasPlaying);
    std::erase(voices_, voice);
    if (rest) voices_.push_back(std::move(rest));
    return wasPlaying;
}

void AudioMixer::voiceStopped(const std::shared_ptr<AudioVoice>& voice) {
    std::lock_guard lock(mutex_);
    std::erase(voices_, voice);
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, size_t(frames) * size_t(channels_) * sizeof(float));
    std::lock_guard lock(mutex_);
    // A paused voice stays listed (it may resume); one that stopped or reached its end leaves.
    std::erase_if(voices_, [&](const std::shared_ptr<AudioVoice>& v) {
        v->mixInto(out, frames, channels_, rate_, mixed_);
        return !v->with([](const AudioVoice::State& s) { return s.playing; });
    });
    mixed_ += frames;
    // The clock of frameSample: the block the device asks for next starts now.
    lastBlock_ = frames;
    lastBlockAt_ = std::chrono::steady_clock::now();
    for (size_t i = 0, n = size_t(frames) * size_t(channels_); i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace cb
