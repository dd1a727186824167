#include "platform/media/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
// Clock steps like 1/60 s x 44100 land a hair below a whole sample in floating point; this
// keeps them on it.
constexpr double kSampleEpsilon = 1e-6;

void stopState(AudioVoice::State& s) {
    s.playing = false;
    s.paused = false;
    s.position = 0;
    s.fraction = 0;
    s.pcm.reset();
}

// A clip whose data was unloaded under a playing source goes silent: the voice stops, on a
// simulated output as on a real one, even where the samples are still held.
bool stopIfUnloaded(AudioVoice::State& s) {
    // The rest of an ended play holds its samples and is heard out.
    if (s.finishing && s.pcm) return false;
    if (s.clip && s.clip->loadState() == AudioDataLoadState::Loaded) return false;
    stopState(s);
    return true;
}
}  // namespace

void AudioVoice::step(State& s, double frames) {
    int64_t total = s.clip ? s.clip->samples() : 0;
    if (total <= 0) {
        stopState(s);
        return;
    }
    double sum = s.fraction + frames;
    double whole = std::floor(sum + kSampleEpsilon);
    s.fraction = std::max(0.0, sum - whole);
    s.position += int64_t(whole);
    if (s.position < total) return;
    if (s.loop) {
        s.position %= total;
        return;
    }
    stopState(s);
}


void AudioVoice::advance(double seconds) {
    std::lock_guard lock(mutex_);
    State& s = state_;
    if (!s.playing || s.paused || seconds <= 0) return;
    if (stopIfUnloaded(s)) return;
    step(s, seconds * s.clip->frequency());
}

bool AudioVoice::mixInto(float* out, int frames, int channels, int rate, int64_t at) {
    std::lock_guard lock(mutex_);
    State& s = state_;
    if (!s.playing || s.paused || frames <= 0 || channels <= 0 || rate <= 0) return false;
    if (stopIfUnloaded(s) || !s.pcm) return false;
    if (at >= 0 && s.startAt > at) {
        const int64_t wait = s.startAt - at;
        if (wait >= frames) return true;
        out += size_t(wait) * size_t(channels);
        frames -= int(wait);
    }
    const PcmAudio& pcm = *s.pcm;
    const int64_t total = pcm.frameCount();
    const int inCh = pcm.channels;
    if (total <= 0 || inCh <= 0) {
        stopState(s);
        return false;
    }
    const double ratio = double(pcm.sampleRate) / rate;
    const float gain = s.mute ? 0.f : s.volume;
    auto sampleAt = [&](int64_t frame, int ch) -> float {
        if (frame >= total) frame = s.loop ? frame % total : total - 1;
        return pcm.samples[size_t(frame * inCh + std::min(ch, inCh - 1))];
    };
    for (int i = 0; i < frames && s.playing; ++i) {
        const double t = s.fraction;
        for (int ch = 0; ch < channels; ++ch) {
            float a = sampleAt(s.position, ch);
            float b = sampleAt(s.position + 1, ch);
            out[size_t(i) * channels + ch] += gain * float(a + (b - a) * t);
        }
        step(s, ratio);
    }
    return true;
}

int64_t AudioVoice::framesLeft(int rate) const {
    std::lock_guard lock(mutex_);
    const State& s = state_;
    if (!s.playing || s.paused || s.loop || !s.pcm || rate <= 0 || s.pcm->sampleRate <= 0) return -1;
    const double ratio = double(s.pcm->sampleRate) / rate;
    const double left = double(s.pcm->frameCount() - s.position) - s.fraction;
    // mixInto steps `ratio` clip frames per output frame and stops once past the last one.
    return left <= 0 ? 0 : int64_t(std::ceil(left / ratio - kSampleEpsilon));
}

std::shared_ptr<AudioVoice> AudioVoice::stopKeepingRest(int64_t now, int64_t mixed, bool* wasPlaying) {
    std::lock_guard lock(mutex_);
    State& s = state_;
    if (wasPlaying) *wasPlaying = s.playing;
    std::shared_ptr<AudioVoice> rest;
    if (s.playing && !s.paused && s.pcm && s.endsAt >= 0 && now >= s.endsAt && mixed < s.endsAt) {
        rest = std::make_shared<AudioVoice>();
        rest->state_ = s;
        rest->state_.finishing = true;
    }
    const int64_t restEnd = rest ? s.endsAt : -1;
    stopState(s);
    s.startAt = s.endsAt = -1;
    s.notBefore = restEnd;
    return rest;
}

}  // namespace cb
