/*
 * Drives a video player through a list of clip paths. ChangeVideoClip ends and releases the clip
 * before, loads the one at CurrentVedioID and starts the PerPare_Video routine, which hands the
 * texture to the display and calls play(). videoIsStarted tells play() whether a clip is ready or
 * must be loaded first, while videoIsPlaying lets Update move the slider. A waiting preparation is
 * tracked in preparing_, so that stop() or a newer preparation can end it.
 */
#include "media/VideoPlayerCont.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace cb {

// The slider takes no input until ChangeVideoClip turns it on.
void VideoPlayerCont::Start() {
    CurrentVedioID = 0;
    videoIsStarted = false;
    videoIsPlaying = false;
    SlidrIsDraging = false;
    if (Slider* s = Vid_Slider.get()) {
        s->setValue(0);
        s->interactable = false;
    }
}

void VideoPlayerCont::Update() {
    VideoPlayer* vp = Video_Player.get();
    if (hideOnEnd && vp && !vp->isPlaying() && videoIsStarted) HideVideo();
    // Following pauses during a drag; otherwise each frame would pull the handle back to the
    // playing position.
    if (videoIsPlaying && !SlidrIsDraging)
        if (Slider* s = Vid_Slider.get()) s->setValue(currntFramPercenage());
}

// An index that still fits the new list is kept: at 1, a list of 3 opens with its second clip.
void VideoPlayerCont::FillPlayList(const std::vector<std::string>& li) {
    stop();
    try {
        if (Video_Paths) Video_Paths->clear();
    } catch (...) {
    }
    Video_Paths.emplace(li.begin(), li.end());
    videoIsStarted = false;
    videoIsPlaying = false;
    // A shorter list than the clip reached: start it from its first clip.
    if (CurrentVedioID < 0 || size_t(CurrentVedioID) >= Video_Paths->size()) CurrentVedioID = 0;
    Log::debug("Video play list: " + std::to_string(Video_Paths->size()) + " clips");
    ChangeVideoClip();
}

void VideoPlayerCont::ChangeVideoClip() {
    if (Slider* s = Vid_Slider.get()) {
        s->setValue(0);
        s->interactable = true;
    }
    if (pathCount() == 0) {
        Log::debug("***WARNING YOU TYR TO PLAY EMPTY VIDEO LIST****");
        return;
    }
    try {
        // Playback and a waiting preparation end before the clip is released, so neither goes on
        // using it.
        UnloadPlayedVideo();
    } catch (...) {
    }
    if (Video_Clip && Resources::Release(Video_Clip))
        Log::debug("********************  -----  Unload Video_Clip");
    else
        Log::debug("********************  ----- Cant Unload Video_Clip");
    Video_Clip = Resources::LoadVideoClip((*Video_Paths)[size_t(CurrentVedioID)]);
    startPreparing();
    const int32_t count = int32_t(pathCount());
    if (count == 1) {
        if (nextBoutn) nextBoutn->interactable = false;
        if (prevBoutn) prevBoutn->interactable = false;
    } else {
        // Of 3 clips, the first enables only next, the second both buttons, the last only
        // previous.
        if (prevBoutn) prevBoutn->interactable = CurrentVedioID > 0;
        if (nextBoutn) nextBoutn->interactable = CurrentVedioID < count - 1;
    }
}

void VideoPlayerCont::UnloadPlayedVideo() {
    Log::debug("6666666666666666666666666666 TRY UNLOAD CLIP");
    stop();
    videoIsStarted = false;
    videoIsPlaying = false;
    Log::debug("6666666666666666666666666666 TRY UNLOAD CLIP DONE");
}

void VideoPlayerCont::startPreparing() {
    // Two routines waiting at once would both reach play(), so the earlier one is ended first.
    cancelPreparing();
    preparing_ = StartCoroutine(PerPare_Video());
}

void VideoPlayerCont::cancelPreparing() {
    if (preparing_ == 0) return;
    StopCoroutine(preparing_);
    preparing_ = 0;
}

Routine VideoPlayerCont::PerPare_Video() {
    VideoPlayer* vp = Video_Player.get();
    if (!vp) co_return;
    vp->setClip(Video_Clip);
    vp->audioOutputMode = VideoAudioOutputMode::AudioSource;
    vp->SetTargetAudioSource(0, Audio_Source.get());
    vp->Prepare();
    // A player that is ready at once skips the wait; otherwise the routine carries on after one
    // second.
    if (!vp->isPrepared()) co_await WaitForSeconds(1);
    preparing_ = 0;
    // Looked up again, since the player may have gone during the wait.
    vp = Video_Player.get();
    if (!vp) co_return;
    if (RawImage* port = Video_Port.get()) {
        port->texture = vp->texture();
        // Hidden at the end of the clip before (hideOnEnd): this one is to be seen.
        port->go().SetActive(true);
    }
    // Must be set before play(), which would otherwise call ChangeVideoClip and begin the
    // preparation all over again.
    videoIsStarted = true;
    // Passes the stored setting on to the player, which keeps a loop flag of its own.
    EnableLoop(IsLoop);
    play();
}

void VideoPlayerCont::play() {
    // Nothing plays yet on this path: the preparation started by ChangeVideoClip calls play()
    // again when it is done.
    if (!videoIsStarted) {
        ChangeVideoClip();
        return;
    }
    if (videoIsPlaying) return;
    VideoPlayer* vp = Video_Player.get();
    if (vp) vp->Play();
    // The player routes the clip's own track to the source and starts it; the source is
    // started here only when that has not happened, and never with another clip's sound.
    if (AudioSource* src = Audio_Source.get(); src && vp && vp->isPlaying() && !src->isPlaying() && Video_Clip &&
                                                src->clip() && src->clip() == Video_Clip->audioTrack())
        src->Play();
    videoIsPlaying = true;
}

void VideoPlayerCont::pause() {
    if (VideoPlayer* vp = Video_Player.get()) vp->Pause();
    // Stops the slider following and lets the next play() past its early return.
    videoIsPlaying = false;
}

// videoIsStarted is left alone, so play() after stopping a prepared clip restarts it without
// loading; if the stop ended a new clip's preparation, play() loads that clip again.
void VideoPlayerCont::stop() {
    cancelPreparing();
    if (VideoPlayer* vp = Video_Player.get()) vp->Stop();
    videoIsPlaying = false;
    if (Slider* s = Vid_Slider.get()) s->setValue(0);
}

void VideoPlayerCont::NextVideoClip() {
    // With the 1 added on the left, an empty list fails the test; pathCount() - 1 would wrap round
    // to a huge number.
    if (size_t(CurrentVedioID) + 1 < pathCount()) {
        ++CurrentVedioID;
        ChangeVideoClip();
    }
}

void VideoPlayerCont::PreVideoClip() {
    if (CurrentVedioID > 0) {
        --CurrentVedioID;
        ChangeVideoClip();
    }
}

void VideoPlayerCont::DreagSlider() { SlidrIsDraging = true; }

void VideoPlayerCont::ReleaseSlider() {
    SlidrIsDraging = false;
    // The slider is read in the same call that ends the drag, before Update can overwrite its
    // value.
    GoToFramePostion(CurrentFrame_Culculate());
}

void VideoPlayerCont::EnableLoop(bool _IsLoop) {
    IsLoop = _IsLoop;
    if (VideoPlayer* vp = Video_Player.get()) vp->isLooping = _IsLoop;
}

void VideoPlayerCont::GoToFramePostion(int64_t _Frame) {
    if (VideoPlayer* vp = Video_Player.get()) vp->setFrame(_Frame);
}

void VideoPlayerCont::HideVideo() {
    if (VideoPlayer* vp = Video_Player.get()) vp->Stop();
    if (AudioSource* src = Audio_Source.get()) src->Stop();
    if (RawImage* port = Video_Port.get()) port->go().SetActive(false);
}

void VideoPlayerCont::IntializeVedio() { startPreparing(); }

// Turns the slider's share into a frame, dropping the fraction: 0.25 of 250 frames is 62.5, so 62.
// Without a slider or a player the result is 0.
int64_t VideoPlayerCont::CurrentFrame_Culculate() const {
    const VideoPlayer* vp = Video_Player.get();
    const float value = Vid_Slider ? Vid_Slider->value() : 0.f;
    const float frames = vp ? float(uint64_t(vp->frameCount())) : 0.f;
    return int64_t(value * frames);
}

// The reverse of CurrentFrame_Culculate: frame 75 of 300 puts the slider at 0.25.
float VideoPlayerCont::currntFramPercenage() const {
    const VideoPlayer* vp = Video_Player.get();
    if (!vp) return 0;
    const uint64_t count = uint64_t(vp->frameCount());
    // An empty clip has no position to show.
    if (count == 0) return 0;
    return float(vp->frame()) / float(count);
}

void VideoPlayerCont::Just_Test() {
    Video_Paths.emplace(std::vector<std::string>{"videos/01"});
    play();
}

void VideoPlayerCont::writeState(Json& out) const {
    out["hideOnEnd"] = hideOnEnd;
    out["IsLoop"] = IsLoop;
    out["Video_Clip"] = Video_Clip ? Json(Video_Clip->path) : Json();
    out["CurrentVedioID"] = CurrentVedioID;
    out["Video_Paths"] = Video_Paths ? Json::arrayOf(*Video_Paths) : Json();
    out["videoIsStarted"] = videoIsStarted;
    out["videoIsPlaying"] = videoIsPlaying;
    out["SlidrIsDraging"] = SlidrIsDraging;
    // Written as a yes or no, not as the routine's number.
    out["preparing"] = preparing_ != 0;
}

}  // namespace cb
