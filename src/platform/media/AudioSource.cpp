/*
 * Drives one shared voice from the main thread: playback calls and setters change the voice's
 * state under its lock, and the output, if there is one, hears of starts and stops. Output calls
 * are made after the lock is released, because an output may lock the same voice again (the
 * default stopVoice does, through stopKeepingRest) and the mutex is not recursive. Keep that order
 * when adding calls. Constructors and the destructor keep the registry of live sources, which has
 * no lock of its own.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/media/MediaSystem.h"
#include "platform/scene/Engine.h"

namespace cb {

namespace {
// Built on first use, so a source constructed during static initialization already finds the list.
std::vector<AudioSource*>& registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}
}  // namespace

const std::vector<AudioSource*>& AudioSource::all() { return registry(); }

AudioSource::AudioSource() : voice_(std::make_shared<AudioVoice>()) { registry().push_back(this); }

// A copy takes the clip and settings, not the playing state.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o), playOnAwake(o.playOnAwake), voice_(std::make_shared<AudioVoice>()) {
    // The state is copied out under the other voice's lock and written under the new one's, so the
    // two locks are never held together.
    auto settings = o.voice_->with([](const AudioVoice::State& s) { return s; });
    voice_->with([&](AudioVoice::State& s) {
        s.clip = settings.clip;
        s.loop = settings.loop;
        s.mute = settings.mute;
        s.volume = settings.volume;
    });
    registry().push_back(this);
}

AudioSource::~AudioSource() {
    std::erase(registry(), this);
    // An output may still share the voice after the source is gone; with playing cleared, mixInto
    // adds nothing more. A paused play still counts as playing here, so the output is told of it
    // too.
    bool wasPlaying = voice_->with([](AudioVoice::State& s) {
        bool p = s.playing;
        s.playing = false;
        s.pcm.reset();
        return p;
    });
    if (wasPlaying) notifyOutput(false);
}

namespace {
// Null without an engine, a media system or an output; Stop then clears the state itself.
AudioOutput* currentOutput() {
    Engine* engine = Engine::current();
    MediaSystem* media = engine ? engine->system<MediaSystem>() : nullptr;
    return media ? media->output() : nullptr;
}
}  // namespace

void AudioSource::notifyOutput(bool started) {
    AudioOutput* out = currentOutput();
    if (!out) return;
    if (started)
        out->voiceStarted(voice_);
    else
        out->voiceStopped(voice_);
}

std::shared_ptr<AudioClip> AudioSource::clip() const {
    return voice_->with([](const AudioVoice::State& s) { return s.clip; });
}

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
    // Position and samples belong to the old clip, so they are dropped before the new one goes in.
    Stop();
    voice_->with([&](AudioVoice::State& s) { s.clip = std::move(c); });
}

void AudioSource::Play() {
    auto c = clip();
    if (!c) return;
    if (c->loadState() == AudioDataLoadState::Unloaded) c->LoadAudioData();
    auto pcm = c->pcm();
    // Without samples nothing has been changed yet, so a play already running goes on.
    if (!pcm || c->samples() <= 0) return;
    voice_->with([&](AudioVoice::State& s) {
        // A paused play keeps its position. One at the end starts over: with 44100 samples,
        // setTimeSamples(44100) and then Play begins at 0.
        if ((s.playing && !s.paused) || s.position >= c->samples()) {
            s.position = 0;
            s.fraction = 0;
        }
        s.playing = true;
        s.paused = false;
        s.pcm = pcm;
    });
    // Sent on a restart or a resume too, so an output can hear of a voice that it was already told
    // about.
    notifyOutput(true);
}

void AudioSource::Stop() {
    if (AudioOutput* out = currentOutput()) {
        // stopVoice also does the reporting, so notifying here would tell the output twice.
        out->stopVoice(voice_);
        return;
    }
    bool wasPlaying = voice_->with([](AudioVoice::State& s) {
        bool p = s.playing;
        s.playing = false;
        s.paused = false;
        s.position = 0;
        s.fraction = 0;
        s.pcm.reset();
        return p;
    });
    if (wasPlaying) notifyOutput(false);
}

void AudioSource::Pause() {
    voice_->with([](AudioVoice::State& s) {
        if (s.playing) s.paused = true;
        s.endsAt = -1;  // the end moves with the pause
    });
}

void AudioSource::UnPause() {
    voice_->with([](AudioVoice::State& s) { s.paused = false; });
}

bool AudioSource::isPlaying() const {
    // On an output with a clock a play has ended once the moment stands past its end, though
    // the mixer may not have mixed its last samples yet.
    const AudioOutput* out = currentOutput();
    const int64_t sample = out ? out->frameSample() : -1;
    // With frameSample 48000 and endLead 480, now is 48480, and a play with endsAt 48400 counts as
    // ended. An unknown end (-1) leaves the answer to the flags.
    const int64_t now = sample >= 0 ? sample + out->endLead() : -1;
    return voice_->with([&](const AudioVoice::State& s) {
        return s.playing && !s.paused && !(now >= 0 && s.endsAt >= 0 && now >= s.endsAt);
    });
}

bool AudioSource::isPaused() const {
    return voice_->with([](const AudioVoice::State& s) { return s.playing && s.paused; });
}

double AudioSource::time() const {
    return voice_->with([](const AudioVoice::State& s) {
        int rate = s.clip ? s.clip->frequency() : 0;
        return rate > 0 ? double(s.position) / rate : 0.0;
    });
}

void AudioSource::setTime(double seconds) {
    voice_->with([&](AudioVoice::State& s) {
        int rate = s.clip ? s.clip->frequency() : 0;
        int64_t total = s.clip ? s.clip->samples() : 0;
        // Written as a negation so that NaN also goes to 0, not just zero and negative times.
        if (!(seconds > 0) || rate <= 0) {
            s.position = 0;
        } else {
            // Round to the nearest sample: a time read back from time() lands on its own sample.
            s.position = std::min(total, int64_t(std::llround(seconds * rate)));
        }
        s.fraction = 0;
        // The end was worked out from the old position and no longer holds.
        s.endsAt = -1;
    });
}

int64_t AudioSource::timeSamples() const {
    return voice_->with([](const AudioVoice::State& s) { return s.position; });
}

void AudioSource::setTimeSamples(int64_t frames) {
    voice_->with([&](AudioVoice::State& s) {
        int64_t total = s.clip ? s.clip->samples() : 0;
        s.position = std::clamp<int64_t>(frames, 0, total);
        s.fraction = 0;
        s.endsAt = -1;
    });
}

bool AudioSource::loop() const {
    return voice_->with([](const AudioVoice::State& s) { return s.loop; });
}
void AudioSource::setLoop(bool on) {
    voice_->with([&](AudioVoice::State& s) {
        s.loop = on;
        s.endsAt = -1;
    });
}
float AudioSource::volume() const {
    return voice_->with([](const AudioVoice::State& s) { return s.volume; });
}
void AudioSource::setVolume(float v) {
    voice_->with([&](AudioVoice::State& s) { s.volume = std::clamp(v, 0.f, 1.f); });
}
bool AudioSource::mute() const {
    return voice_->with([](const AudioVoice::State& s) { return s.mute; });
}
void AudioSource::setMute(bool on) {
    voice_->with([&](AudioVoice::State& s) { s.mute = on; });
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

// A source on a hidden element falls silent, as on any engine.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::writeState(Json& out) const {
    auto c = clip();
    out["clip"] = c ? Json(c->name()) : Json();
    // False for a paused source, while the time below still shows where it was paused.
    out["isPlaying"] = isPlaying();
    out["time"] = time();
    out["loop"] = loop();
    out["volume"] = volume();
    out["mute"] = mute();
}

}  // namespace cb
