#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"

namespace cb {

// Plays a playlist of packaged video clips, one at a time, on a raw-image display, with the
// sound routed through an AudioSource: play, pause, stop, the next and previous clip, a
// position slider (0 to 1) that follows playback and seeks when let go, looping, and hiding
// the display at a clip's end when hideOnEnd is set. The lesson player hands it one path
// per video step.
//
// Beyond the plain player rules: a playlist filled while CurrentVedioID lies past its end
// starts at clip 0; a clip of zero frames keeps the slider at 0; the preparation handing the
// texture over shows Video_Port again (hideOnEnd hides it); stop, and a new clip, end a
// preparation still waiting, so a clip left within its first second never starts unseen.
class VideoPlayerCont : public ComponentOf<VideoPlayerCont> {
public:
    bool hideOnEnd = false;
    bool IsLoop = false;
    Ref<RawImage> Video_Port;
    Ref<VideoPlayer> Video_Player;
    std::shared_ptr<VideoClip> Video_Clip;
    Ref<AudioSource> Audio_Source;
    int32_t CurrentVedioID = 0;
    std::optional<std::vector<std::string>> Video_Paths;
    bool videoIsStarted = false;
    bool videoIsPlaying = false;
    Ref<Button> nextBoutn;
    Ref<Button> prevBoutn;
    Ref<Slider> Vid_Slider;
    bool SlidrIsDraging = false;

    void Start() override;
    void Update() override;

    void FillPlayList(const std::vector<std::string>& li);
    void play();
    void pause();
    void stop();
    void NextVideoClip();
    void PreVideoClip();
    void DreagSlider();
    void ReleaseSlider();
    void EnableLoop(bool _IsLoop);
    void GoToFramePostion(int64_t _Frame);
    void HideVideo();
    void IntializeVedio();
    int64_t CurrentFrame_Culculate() const;
    float currntFramPercenage() const;
    // The test entry: the single clip "videos/01", played.
    void Just_Test();

    void writeState(Json& out) const override;
    // The current clip is one of the playlist.
    std::optional<std::string> checkInvariants() const override;

private:
    void ChangeVideoClip();
    void UnloadPlayedVideo();
    Routine PerPare_Video();
    void startPreparing();
    void cancelPreparing();
    size_t pathCount() const { return Video_Paths ? Video_Paths->size() : 0; }

    uint64_t preparing_ = 0;  // the waiting preparation's routine, 0 when none
};

}  // namespace cb
