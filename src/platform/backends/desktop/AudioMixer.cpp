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
    // About 21 ms at 48 kHz: short enough that a seek is heard at once.
    want.samples = 1024;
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
}

void AudioMixer::voiceStarted(const std::shared_ptr<AudioVoice>& voice) {
    if (!voice) return;
    std::lock_guard lock(mutex_);
    if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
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
        v->mixInto(out, frames, channels_, rate_);
        return !v->with([](const AudioVoice::State& s) { return s.playing; });
    });
    for (size_t i = 0, n = size_t(frames) * size_t(channels_); i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace cb
