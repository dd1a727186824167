#pragma once
#include <string>

#include "platform/core/Routine.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RawImage.h"

namespace cb {

// The start-up video: plays Video_Player into Video_Port with its sound and, at its end (or
// on a click that runs ClickOnVideo), loads OtherScene or only hides the video.
class StreamVideo : public ComponentOf<StreamVideo> {
public:
    Ref<RawImage> Video_Port;
    Ref<VideoPlayer> Video_Player;
    Ref<AudioSource> Audio_Source;
    bool LoadOtherSceneOnEnd = true;
    std::string OtherScene = "Main";

    bool videoIsStarted = false;

    void Start() override;
    void Update() override;

    // Prepares the video, waits one second once when it is not prepared at once, then plays.
    Routine PlayVideo();
    // The player reports not playing after the video was started.
    bool ISEndVedio() const;
    void ClickOnVideo();
    void loadOterScene();
    void Hide_Vdio();

    void writeState(Json& out) const override;

private:
    // The end is acted on once: with LoadOtherSceneOnEnd cleared the video stays ended (and
    // ISEndVedio true) for the rest of the scene.
    bool endHandled_ = false;
};

}  // namespace cb
