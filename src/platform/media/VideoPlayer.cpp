/*
 * Keeps a playback clock in seconds, time_, and derives the shown frame, the decoded picture and
 * the sound's position from it. Play() on an unprepared player only notes the wish and calls
 * Prepare(), which builds a clip from the url when none is set; a later tick() finishes preparing
 * and starts playback. From then on tick() advances the clock, wraps or ends it, and refreshes
 * picture and sound. A set clip_ takes precedence over urlClip_. Stop() drops the prepared state,
 * so playing again goes through Prepare() anew.
 */
#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/media/VideoDecoder.h"

namespace cb {

namespace {
// Frame times such as 7 / 10 fps land a hair below the frame in floating point.
constexpr double kFrameEpsilon = 1e-6;

bool gDecodePictures = false;
double gPrepareDelay = 0;

// Holds plain pointers it does not own: both constructors add the player and the destructor
// removes it.
std::vector<VideoPlayer*>& registry() {
    static std::vector<VideoPlayer*> players;
    return players;
}

std::string fileOfUrl(const std::string& url) {
    constexpr std::string_view scheme = "file://";
    if (url.rfind(scheme, 0) == 0) return url.substr(scheme.size());
    return url;
}
}  // namespace

const std::vector<VideoPlayer*>& VideoPlayer::all() { return registry(); }

void VideoPlayer::setDecodePictures(bool on) { gDecodePictures = on; }
bool VideoPlayer::decodePictures() { return gDecodePictures; }
void VideoPlayer::setPrepareDelay(double seconds) { gPrepareDelay = seconds > 0 ? seconds : 0; }
double VideoPlayer::prepareDelay() { return gPrepareDelay; }

void VideoPlayer::updatePicture() {
    if (gDecodePictures) decodeShownPicture();
}

void VideoPlayer::decodeShownPicture() {
    if (!prepared_ || !texture_) return;
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    if (!c || !c->openStream) return;
    int64_t f = frame();
    if (f == shownFrame_) return;
    if (!decoder_ || !decoder_->isOpen()) {
        decoder_ = std::make_shared<VideoDecoder>();
        std::string error;
        if (!decoder_->open(c->openStream, &error)) {
            Log::debug("VideoPlayer: cannot decode " + c->path + ": " + error);
            decoder_.reset();
            shownFrame_ = f;  // once, not every frame
            return;
        }
    }
    // Noted before decoding, so a frame that fails to decode is not tried again until the frame
    // changes.
    shownFrame_ = f;
    // The version goes up only when new pixels were written.
    if (decoder_->decodeFrame(f, texture_->pixels)) ++texture_->version;
}

VideoPlayer::VideoPlayer() { registry().push_back(this); }

// A copy takes the clip, settings, wiring and listeners, not the playing state.
VideoPlayer::VideoPlayer(const VideoPlayer& o)
    : ComponentOf<VideoPlayer>(o),
      isLooping(o.isLooping),
      playOnAwake(o.playOnAwake),
      audioOutputMode(o.audioOutputMode),
      loopPointReached(o.loopPointReached),
      prepareCompleted(o.prepareCompleted),
      clip_(o.clip_),
      urlClip_(o.urlClip_),
      url_(o.url_),
      target_(o.target_) {
    registry().push_back(this);
}

VideoPlayer::~VideoPlayer() { std::erase(registry(), this); }

void VideoPlayer::setClip(std::shared_ptr<VideoClip> c) {
    // Runs before clip_ changes, because stopAudio() recognises the routed sound by comparing it
    // with the old clip's track.
    Stop();
    if (c != clip_) decoder_.reset();
    clip_ = std::move(c);
}

void VideoPlayer::setUrl(std::string u) {
    Stop();
    url_ = std::move(u);
    urlClip_.reset();
    decoder_.reset();
}

void VideoPlayer::Prepare() {
    if (prepared_ || preparing_) return;
    if (!clip_ && !url_.empty() && !urlClip_) {
        std::string error;
        std::string file = fileOfUrl(url_);
        if (auto info = probeVideo(file, &error)) {
            auto c = std::make_shared<VideoClip>();
            c->path = url_;
            c->filePath = file;
            c->openStream = fileOpener(file);
            c->setInfo(*info);
            // Captures copies of the strings and not the player, so the clip can outlive the
            // player and still decode its sound.
            c->setAudioTrackSource([file, name = url_]() -> std::shared_ptr<AudioClip> {
                std::string why;
                auto pcm = decodeAudio(fileOpener(file)(), videoSoundTrackLimits(file), &why);
                return pcm ? AudioClip::fromPcm(name, std::move(*pcm)) : nullptr;
            });
            urlClip_ = std::move(c);
        } else {
            Log::debug("VideoPlayer: cannot open " + url_ + ": " + error);
            // Forgets a url that cannot be opened, so that later Prepare() calls do not probe it
            // again.
            url_.clear();
        }
    }
    if (!clip_ && !urlClip_) return;
    preparing_ = true;
    preparedFor_ = 0;
}

void VideoPlayer::finishPrepare() {
    // One of the two is set here: Prepare() checked it, and setClip() and setUrl() cancel a
    // pending preparation through Stop().
    const VideoClip& c = clip_ ? *clip_ : *urlClip_;
    preparing_ = false;
    prepared_ = true;
    // A texture of the same size is kept, so whoever holds it goes on seeing this player's
    // pictures.
    if (!texture_ || texture_->width != c.width || texture_->height != c.height)
        texture_ = std::make_shared<Texture>(c.width, c.height, std::vector<uint8_t>(), c.path);
    // No frame has this number, so the next decode is not skipped even when the clock still stands
    // at the frame shown before.
    shownFrame_ = -1;
    updatePicture();
    prepareCompleted.Invoke(this);
    // Tested after the listeners have run, since one of them may have called Stop() or Pause(),
    // which withdraw the waiting start.
    if (playWhenPrepared_ && prepared_) {
        playWhenPrepared_ = false;
        playing_ = true;
        paused_ = false;
        syncAudio(true);
    }
}

void VideoPlayer::Play() {
    if (!prepared_) {
        playWhenPrepared_ = true;
        Prepare();
        return;
    }
    if (playing_) return;
    // Played again after its end: from the start.
    if (ended_) time_ = 0;
    // A seek clears this flag too, so Play() after a seek goes on from the chosen frame and not
    // from 0.
    ended_ = false;
    playing_ = true;
    paused_ = false;
    syncAudio(true);
}

void VideoPlayer::Pause() {
    // Pausing before preparation has finished cancels the waiting start; the preparation itself
    // goes on.
    playWhenPrepared_ = false;
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    if (AudioSource* s = GetTargetAudioSource()) s->Pause();
}

void VideoPlayer::Stop() {
    // Read before the flags are cleared. A player neither playing nor paused leaves the source
    // alone; at a natural end tick() has already stopped it.
    bool wasActive = playing_ || paused_;
    playing_ = paused_ = prepared_ = preparing_ = playWhenPrepared_ = ended_ = false;
    time_ = 0;
    if (wasActive) stopAudio(true);
}

// 0 while no clip is known; a url has none until Prepare() has probed it.
int64_t VideoPlayer::frameCount() const {
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    return c ? c->frameCount : 0;
}

double VideoPlayer::frameRate() const {
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    return c ? c->frameRate : 0.0;
}

double VideoPlayer::length() const {
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    return c ? c->length() : 0.0;
}

int VideoPlayer::width() const {
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    return c ? c->width : 0;
}

int VideoPlayer::height() const {
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    return c ? c->height : 0;
}

int64_t VideoPlayer::frame() const {
    int64_t n = frameCount();
    double rate = frameRate();
    if (n <= 0 || rate <= 0) return 0;
    // The clamp keeps the last frame at the very end: with 10 frames at 10 fps, 1.0 s gives 10,
    // which becomes 9.
    return std::clamp<int64_t>(int64_t(std::floor(time_ * rate + kFrameEpsilon)), 0, n - 1);
}

void VideoPlayer::setFrame(int64_t f) {
    int64_t n = frameCount();
    double rate = frameRate();
    if (n <= 0 || rate <= 0) return;
    // The clock lands on the frame's start: frame 45 at 30 fps is 1.5 s.
    time_ = double(std::clamp<int64_t>(f, 0, n - 1)) / rate;
    ended_ = false;
    updatePicture();
    if (playing_ || paused_) syncAudio(false);
}

// Snaps down to a frame start: 1.27 s at 10 fps is frame 12, so the clock becomes 1.2 s.
void VideoPlayer::setTime(double seconds) {
    double rate = frameRate();
    if (frameCount() <= 0 || rate <= 0) return;
    setFrame(int64_t(std::floor(std::max(0.0, seconds) * rate + kFrameEpsilon)));
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
    if (track != 0) return;
    target_ = source;
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const { return track == 0 ? target_.get() : nullptr; }

// Puts the routed source on this clip's track at time_. A paused video only moves the position; a
// playing one also resumes a paused source, and starts a stopped one only when restart is true.
void VideoPlayer::syncAudio(bool restart) {
    if (audioOutputMode != VideoAudioOutputMode::AudioSource) return;
    AudioSource* s = GetTargetAudioSource();
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    if (!s || !c) return;
    auto track = c->audioTrack();
    if (!track) return;
    if (s->clip() != track) s->setClip(track);
    s->setTime(time_);
    if (!playing_) return;
    if (s->isPaused())
        s->UnPause();
    else if (restart && !s->isPlaying()) {
        s->Play();
        // Set again in case Play() began the sound from its start.
        s->setTime(time_);
    }
}

void VideoPlayer::stopAudio(bool rewind) {
    AudioSource* s = GetTargetAudioSource();
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    if (!s || !c || !c->hasAudio) return;
    auto track = c->audioTrack();
    // A source that has since been given another clip is left playing.
    if (!track || s->clip() != track) return;
    if (rewind)
        s->Stop();
    else
        s->Pause();
}

void VideoPlayer::tick(double unscaledSeconds) {
    if (preparing_) {
        // Prepared at the start of the frame after Prepare() (or once the slow-device delay
        // has passed, counted from there); playback moves from the next one.
        if (gPrepareDelay > 0 && preparedFor_ + kFrameEpsilon < gPrepareDelay) {
            // With a delay of 0.05 and ticks of 0.02, three ticks bring this to 0.06 and the
            // fourth finishes preparing.
            preparedFor_ += unscaledSeconds;
            return;
        }
        finishPrepare();
        return;
    }
    if (!playing_) return;
    int64_t n = frameCount();
    double rate = frameRate();
    if (n <= 0 || rate <= 0) {
        playing_ = false;
        return;
    }
    time_ += unscaledSeconds;
    // Taken from the frame count, so the end agrees with frame(): 50 frames at 25 fps last 2 s.
    double len = double(n) / rate;
    if (time_ + kFrameEpsilon / rate < len) {
        updatePicture();
        // The routed sound follows the picture's clock when something moved it off (a Play
        // that restarted it, say).
        if (AudioSource* s = GetTargetAudioSource(); s && s->isPlaying() && std::abs(s->time() - time_) > 1.0 / rate)
            s->setTime(time_);
        return;
    }
    if (isLooping) {
        // Keeps the overshoot so that loops do not drift: 2.03 s in a 2 s clip goes on at 0.03 s.
        // A step longer than the clip still fires the event once.
        time_ = std::fmod(time_, len);
        // A remainder a hair below the length would count as the end again, so it becomes the
        // start.
        if (time_ + kFrameEpsilon / rate >= len) time_ = 0;
        updatePicture();
        syncAudio(true);
        loopPointReached.Invoke(this);
        return;
    }
    // Rests on the last frame's start, 1.96 s for 50 frames at 25 fps, so that the picture stays
    // on it.
    time_ = double(n - 1) / rate;
    playing_ = false;
    ended_ = true;
    updatePicture();
    stopAudio(true);
    // Comes last, when the state is settled, so a listener may call Play() or Stop() here.
    loopPointReached.Invoke(this);
}

void VideoPlayer::Start() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::writeState(Json& out) const {
    const VideoClip* c = clip_ ? clip_.get() : urlClip_.get();
    out["clip"] = c ? Json(c->path) : Json();
    out["isPrepared"] = isPrepared();
    out["isPlaying"] = isPlaying();
    out["isLooping"] = isLooping;
    out["frame"] = frame();
    out["frameCount"] = frameCount();
}

}  // namespace cb
