#pragma once
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/WebRequest.h"
#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace cb {

// Plays a playlist of sounds on the AudioSource of its own element: resource paths through
// the resource loader, web addresses downloaded first. It has its own transport buttons, a
// time slider in seconds, an auto-play toggle, a name label and a loading sign; the e-book
// reader fills it with one page sound at a time.
//
// Beyond the plain playlist rules: a download that finishes after its entry stopped being
// the current one is dropped (one line), a failed download or a body that is no sound leaves
// the player stopped with the loading sign hidden, an empty playlist or a path with no sound
// leaves it stopped with one line, the play button resumes a paused sound where it paused,
// and the slider's own per-frame follow-up never seeks the sound it has just read.
class AudioPlayer : public ComponentOf<AudioPlayer> {
public:
    // --- scene wiring ---
    Ref<Element> ContorllerCopntainer;
    Ref<Element> TitlePanel;
    Ref<Button> PrevBTN;
    Ref<Button> PlayBTN;
    Ref<Button> PauseBTN;
    Ref<Button> StopBTN;
    Ref<Button> ReapetBTN;
    Ref<Button> NextBTN;
    Ref<Slider> TimeSlider;
    Ref<RawImage> LoadingSign;
    Ref<Toggle> IsAutoPlay;
    Ref<Text> SoundNameLable;

    // --- scene settings ---
    bool ShowGuiBoutton = true;
    bool TestSound = true;
    bool AddHttpToWebPath = true;

    // --- state ---
    Ref<AudioSource> auidoSource;  // found on this element at start
    std::shared_ptr<AudioClip> CurrentAudioclip;
    std::vector<std::string> PlayListPathes;
    std::vector<std::string> PlayListNames;
    int32_t CurrenSoundID = 0;
    std::shared_ptr<WebRequest> www;
    bool isWatingForDowenload = false;
    float playingPosition = 0;

    void Start() override;
    void Update() override;

    // --- for other components ---
    void AddToPlayList(const std::vector<std::string>& PathesStrArr, const std::vector<std::string>& NamesStrArr,
                       bool IsAutoPaling = true);
    void StartPlayList();
    void ClearPlayList();
    void TryToHideGui();

    // --- behind the controls ---
    void PLay();
    void Pause();
    void Stop();
    void Repaly();
    void nextSound();
    void PrevSound();
    void continuePlaing();
    void OnRelease_Slider();
    void GetValueFronSlider();

    // --- the rules ---
    bool IfStringIsURL(const std::string& str) const;
    std::string addHttpIfNotFound(const std::string& str) const;
    void setUpSlider();
    void UpdateSliderValue();
    void setSoundLabe();
    void OnCurrentSoundFinish();
    // The test playlist: eleven packaged words and one web address, four names, auto-play.
    void JustTest();

    // Fields and whether the source plays, for dump.
    void writeState(Json& out) const override;
    // The current sound is one of the playlist (0 when it is empty).
    std::optional<std::string> checkInvariants() const override;

    // Web downloads are capped and timed out as WebRequest's defaults unless these are set
    // (tests shrink them); 0 keeps the default.
    size_t webMaxBytes = 0;
    long webTotalTimeoutMs = 0;

private:
    Routine StartPlaingNewSong(uint64_t generation);
    void releaseLocalClip();
    void showPlaying(bool playing);
    void showLoadingSign(bool show);
    bool sourcePlaying() const;

    // Bumped whenever the current entry changes or the playlist is emptied, so a download
    // knows whether it still belongs to the entry on screen.
    uint64_t generation_ = 0;
    // Set between Pause and the next start: the play button resumes from playingPosition.
    bool paused_ = false;
    // While UpdateSliderValue moves the slider: the value it read from the source.
    bool followingSource_ = false;
    float followedValue_ = 0;
    // While Stop or the set-up moves the slider: no learner's move, so no seek and no play.
    bool quietSlider_ = false;
    // Stop was pressed while the current entry downloaded: it lands stopped.
    bool downloadStopped_ = false;
};

}  // namespace cb
