/*
 * Plays a video with separate sound and acts on its end. Start launches the PlayVideo coroutine,
 * which sets videoIsStarted; Update polls ISEndVedio each frame and passes the end to
 * ClickOnVideo, the same path a click takes.
 */
#include "shell/StreamVideo.h"

#include "platform/core/Log.h"
#include "platform/scene/Element.h"
#include "platform/scene/SceneManager.h"

namespace cb {

void StreamVideo::Start() {
    videoIsStarted = false;
    StartCoroutine(PlayVideo());
}

Routine StreamVideo::PlayVideo() {
    Video_Player->Prepare();
    // One wait and no second check: a video still preparing is asked to play all the same.
    if (!Video_Player->isPrepared()) co_await WaitForSeconds(1);
    Video_Port->texture = Video_Player->texture();
    Video_Player->Play();
    Audio_Source->Play();
    videoIsStarted = true;
    endHandled_ = false;
}

// Before PlayVideo has started the player, "not playing" does not count as an end; neither does an
// empty player reference.
bool StreamVideo::ISEndVedio() const {
    const VideoPlayer* player = Video_Player.get();
    return videoIsStarted && player && !player->isPlaying();
}

void StreamVideo::Update() {
    if (!ISEndVedio() || endHandled_) return;
    // ISEndVedio stays true after the end, so without this flag ClickOnVideo would run again on
    // every later frame.
    endHandled_ = true;
    ClickOnVideo();
}

void StreamVideo::ClickOnVideo() {
    Log::debug("You Click On ClickOnVideo .............");
    if (LoadOtherSceneOnEnd)
        loadOterScene();
    else
        Hide_Vdio();
}

void StreamVideo::loadOterScene() {
    Log::debug("GoTo to main.............");
    SceneManager::LoadScene(OtherScene);
}

void StreamVideo::Hide_Vdio() {
    Video_Player->Stop();
    Audio_Source->Stop();
    Video_Port->go().SetActive(false);
}

void StreamVideo::writeState(Json& out) const {
    out["LoadOtherSceneOnEnd"] = LoadOtherSceneOnEnd;
    out["OtherScene"] = OtherScene;
    out["videoIsStarted"] = videoIsStarted;
}

}  // namespace cb
