/*
 * Plays a list of sounds one entry at a time and keeps buttons, slider, title and loading sign in
 * step with one audio source. Starting, next and previous each launch the StartPlaingNewSong
 * coroutine, which loads a local clip and plays it at once, or waits for a web download and leaves
 * the start to Update. Each launch raises generation_, so a download that finishes after a newer
 * launch or a cleared list is dropped. The slider both shows and sets the position, and flags keep
 * its own updates from counting as a learner's move.
 */
#include "media/AudioPlayer.h"

#include <cmath>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "shell/Trace.h"

namespace cb {

namespace {
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// floor(x * 10) / 10 in 32-bit floats, as the end test reads it.
float FloorToTens(float x) { return std::floor(x * 10.f) / 10.f; }

void setActive(const Ref<Element>& e, bool on) {
    if (Element* el = e.get()) el->SetActive(on);
}
}  // namespace

// Empties the playlist, so entries must be added after this has run; anything added earlier is
// lost.
void AudioPlayer::Start() {
    auidoSource = go().get<AudioSource>();
    if (auidoSource) auidoSource->playOnAwake = false;
    PlayListPathes.clear();
    PlayListNames.clear();
    isWatingForDowenload = false;
    CurrenSoundID = 0;
    playingPosition = 0;
    showLoadingSign(false);

    if (PrevBTN) PrevBTN->onClick.AddListener([this] { PrevSound(); });
    // After a pause the play button goes on from where it stopped; otherwise it starts.
    if (PlayBTN) PlayBTN->onClick.AddListener([this] {
        if (paused_)
            continuePlaing();
        else
            PLay();
    });
    if (PauseBTN) PauseBTN->onClick.AddListener([this] { Pause(); });
    if (StopBTN) StopBTN->onClick.AddListener([this] { Stop(); });
    if (ReapetBTN) ReapetBTN->onClick.AddListener([this] {
        Stop();
        PLay();
    });
    if (NextBTN) NextBTN->onClick.AddListener([this] { nextSound(); });
    if (TimeSlider) TimeSlider->onValueChanged.AddListener([this](float) {
        // Stop and the slider's set-up move it themselves: no learner's move, nothing to play.
        if (quietSlider_) return;
        GetValueFronSlider();
        PLay();
    });

    if (TestSound) JustTest();
    TryToHideGui();
}

bool AudioPlayer::sourcePlaying() const { return auidoSource && auidoSource->isPlaying(); }

void AudioPlayer::Update() {
    // A web clip starts here rather than in the coroutine, because it may not be ready when the
    // request completes. The flag drops after this one attempt.
    if (isWatingForDowenload && auidoSource && auidoSource->clip() && auidoSource->clip()->ready() &&
        !sourcePlaying()) {
        Log::debug("isWatingForDowenload And ready and not play");
        PLay();
        showLoadingSign(false);
        isWatingForDowenload = false;
    }
    if (!sourcePlaying()) return;
    UpdateSliderValue();
    auto clip = auidoSource->clip();
    if (!clip) return;
    const float position = float(auidoSource->time());
    const float length = float(clip->length());
    // The end counts as reached about a tenth of a second early, since a source that stops by
    // itself would no longer get past the playing check above. A length of 5.07 floors to 5.0 and
    // gives a limit of 4.9: position 4.95 floors to 4.9 and passes, 4.85 floors to 4.8 and does
    // not.
    if (FloorToTens(position) >= FloorToTens(length) + (-0.1f)) OnCurrentSoundFinish();
}

// Replaces the list rather than extending it, and starts nothing: StartPlayList must follow. Names
// pair with paths by index and may be fewer.
void AudioPlayer::AddToPlayList(const std::vector<std::string>& PathesStrArr,
                                const std::vector<std::string>& NamesStrArr, bool IsAutoPaling) {
    try {
        ClearPlayList();
    } catch (...) {
    }
    if (IsAutoPlay) IsAutoPlay->setIsOn(IsAutoPaling);
    for (const auto& p : PathesStrArr) {
        PlayListPathes.push_back(p);
        Log::debug("Add to play list: " + p);
    }
    for (const auto& n : NamesStrArr) PlayListNames.push_back(n);
    Log::debug("Total Songes in play List is: " + std::to_string(PlayListPathes.size()));
}

// Begins at CurrenSoundID, which is 0 after AddToPlayList because clearing resets it.
void AudioPlayer::StartPlayList() {
    if (PlayListPathes.empty()) {
        Log::debug("The play list is empty: nothing to play");
        return;
    }
    StartCoroutine(StartPlaingNewSong(++generation_));
}

void AudioPlayer::ClearPlayList() {
    Stop();
    PlayListPathes.clear();
    PlayListNames.clear();
    CurrenSoundID = 0;
    isWatingForDowenload = false;
    playingPosition = 0;
    showLoadingSign(false);
    ++generation_;  // a download under way no longer has an entry
}

void AudioPlayer::TryToHideGui() {
    setActive(ContorllerCopntainer, ShowGuiBoutton);
    setActive(TitlePanel, ShowGuiBoutton);
}

// A plain, case-sensitive substring test: a mark anywhere in the string counts, so a local path
// containing ".com" is taken for a web one.
bool AudioPlayer::IfStringIsURL(const std::string& str) const {
    for (const char* mark : {"https://", "http://", "www.", ".com", ".net"})
        if (contains(str, mark)) return true;
    return false;
}

std::string AudioPlayer::addHttpIfNotFound(const std::string& str) const {
    if (!contains(str, "http://") && !contains(str, "https://")) return "http://" + str;
    return str;
}

// Handles only clips loaded from resources; a web clip is never stored in CurrentAudioclip. The
// source lets go of the clip before it is released, so it never holds a released one.
void AudioPlayer::releaseLocalClip() {
    if (!CurrentAudioclip) return;
    if (auidoSource && auidoSource->clip() == CurrentAudioclip) auidoSource->setClip(nullptr);
    Resources::Release(CurrentAudioclip);
    CurrentAudioclip.reset();
}

// The generation is passed by value, so each run keeps the number it was launched with while
// generation_ moves on.
Routine AudioPlayer::StartPlaingNewSong(uint64_t generation) {
    const int32_t count = int32_t(PlayListPathes.size());
    // With three entries, entry 0 disables only the previous button and entry 2 only the next one;
    // a single entry disables both.
    if (NextBTN) NextBTN->interactable = CurrenSoundID != count - 1;
    if (PrevBTN) PrevBTN->interactable = CurrenSoundID != 0;
    if (CurrenSoundID < 0 || CurrenSoundID >= count) {
        Log::debug("No sound at play list entry " + std::to_string(CurrenSoundID));
        co_return;
    }
    // Cleared for each new entry, so only a Stop during this download keeps its sound from
    // starting.
    downloadStopped_ = false;
    // A copy, because the list entry may be rewritten just below.
    const std::string path = PlayListPathes[size_t(CurrenSoundID)];
    if (IfStringIsURL(path)) {
        Log::debug("Web Sound File Path: " + path);
        if (AddHttpToWebPath) {
            // Written back to the list, so a later visit finds the prefix in place and adds no
            // second one.
            PlayListPathes[size_t(CurrenSoundID)] = addHttpIfNotFound(path);
            Log::debug("We add http:// to path");
        }
        const std::string url = PlayListPathes[size_t(CurrenSoundID)];
        auto request = WebRequest::GetAudioClip(url);
        if (webMaxBytes > 0) request->maxBytes = webMaxBytes;
        if (webTotalTimeoutMs > 0) request->totalTimeoutMs = webTotalTimeoutMs;
        // Stop looks at this request to tell whether a download is still running.
        www = request;
        showLoadingSign(true);
        co_await request->SendWebRequest();
        if (generation != generation_) {
            // The learner moved on, or the playlist was replaced: not the sound on screen.
            Log::debug("Web Sound dropped, its entry is no longer current: " + url);
            co_return;
        }
        if (request->error().empty()) {
            Log::debug("Web Sound Has no Error: ");
        } else {
            Log::debug("Web Sound File not found: " + request->error());
            showLoadingSign(false);
            showPlaying(false);
            setSoundLabe();
            co_return;
        }
        releaseLocalClip();
        if (auidoSource) auidoSource->setClip(request->audioClip());
        // Stopped while it downloaded: the sound is there for the play button, not started.
        isWatingForDowenload = !downloadStopped_;
        // When the sound is to start by itself, the sign stays up until Update finds the clip
        // ready.
        showLoadingSign(isWatingForDowenload);
    } else {
        Log::debug("Local Sound File:");
        releaseLocalClip();
        CurrentAudioclip = Resources::LoadAudioClip(path);
        if (auidoSource) auidoSource->setClip(CurrentAudioclip);
        isWatingForDowenload = false;
        if (CurrentAudioclip)
            PLay();
        else
            Log::debug("No sound at " + path);
    }
    setUpSlider();
    setSoundLabe();
}

// A new maximum can make the slider change its value and notify, hence the quiet flag around it.
// Without a clip the range is zero.
void AudioPlayer::setUpSlider() {
    if (TimeSlider) {
        auto clip = auidoSource ? auidoSource->clip() : nullptr;
        quietSlider_ = true;
        TimeSlider->setMaxValue(clip ? float(clip->length()) : 0.f);
        quietSlider_ = false;
    }
    UpdateSliderValue();
}

// Setting the slider can call its listener, which comes back through GetValueFronSlider before
// setValue returns. The flag and the remembered value let that call recognise this update; if the
// slider holds a different value, it is treated as a seek.
void AudioPlayer::UpdateSliderValue() {
    if (!auidoSource) return;
    const float position = float(auidoSource->time());
    playingPosition = position;
    if (!TimeSlider) return;
    followingSource_ = true;
    followedValue_ = position;
    TimeSlider->setValue(position);
    followingSource_ = false;
}

void AudioPlayer::GetValueFronSlider() {
    if (!TimeSlider) return;
    const float value = TimeSlider->value();
    // The per-frame follow-up hands back the position it has just read: seeking there would
    // only pull the mixer back by what it played since.
    if (auidoSource && !(followingSource_ && value == followedValue_)) auidoSource->setTime(value);
    playingPosition = value;
}

void AudioPlayer::OnRelease_Slider() {
    GetValueFronSlider();
    PLay();
}

// An entry without a name leaves the previous label in place and only logs.
void AudioPlayer::setSoundLabe() {
    if (CurrenSoundID >= 0 && size_t(CurrenSoundID) < PlayListNames.size()) {
        if (SoundNameLable) SoundNameLable->text = PlayListNames[size_t(CurrenSoundID)];
        return;
    }
    Log::debug("Cant Set Sound Name");
}

void AudioPlayer::OnCurrentSoundFinish() {
    Log::debug("Curretn Track Finished");
    if (IsAutoPlay && IsAutoPlay->isOn()) nextSound();
}

void AudioPlayer::showPlaying(bool playing) {
    if (PlayBTN) PlayBTN->go().SetActive(!playing);
    if (PauseBTN) PauseBTN->go().SetActive(playing);
}

void AudioPlayer::showLoadingSign(bool show) {
    if (LoadingSign) LoadingSign->go().SetActive(show);
}

// Does nothing while a sound is playing, so the slider listener may call it on each follow-up. It
// plays from the source's current time; continuePlaing sets that first.
void AudioPlayer::PLay() {
    if (sourcePlaying() || !auidoSource) return;
    auidoSource->Play();
    // A missing or unready clip does not start: the controls keep saying so.
    if (!sourcePlaying()) return;
    paused_ = false;
    showPlaying(true);
}

void AudioPlayer::Pause() {
    if (!sourcePlaying()) return;
    // Read before the source is stopped, because continuePlaing seeks back to this value.
    playingPosition = float(auidoSource->time());
    auidoSource->Stop();
    paused_ = true;
    showPlaying(false);
    Log::debug("Paused at: " + traceNumber(playingPosition));
}

// Does not abort a running download: it only marks it, so the sound arrives without starting. Time
// goes to 0 before the slider is updated, so the slider shows the start, and the quiet flag keeps
// that move from calling PLay.
void AudioPlayer::Stop() {
    try {
        if (www && !www->isDone()) downloadStopped_ = true;
        isWatingForDowenload = false;
        playingPosition = 0;
        if (auidoSource) auidoSource->setTime(0);
        quietSlider_ = true;
        UpdateSliderValue();
        quietSlider_ = false;
        showLoadingSign(false);
        if (auidoSource) auidoSource->Stop();
        paused_ = false;
        showPlaying(false);
    } catch (...) {
        // Lowered here too, or an exception would leave the slider deaf to the learner.
        quietSlider_ = false;
    }
}

void AudioPlayer::Repaly() {
    Stop();
    PLay();
}

void AudioPlayer::nextSound() {
    // The size becomes signed before the subtraction: an empty list gives -1 and returns here,
    // where an unsigned size would wrap to a huge number. At the last entry the sound plays on, as
    // Stop is not reached.
    if (CurrenSoundID >= int32_t(PlayListPathes.size()) - 1) return;
    Stop();
    ++CurrenSoundID;
    StartCoroutine(StartPlaingNewSong(++generation_));
}

void AudioPlayer::PrevSound() {
    if (CurrenSoundID <= 0) return;
    Stop();
    --CurrenSoundID;
    StartCoroutine(StartPlaingNewSong(++generation_));
}

// PLay clears paused_ only if the source really starts, so after a failed attempt the play button
// resumes from the same position.
void AudioPlayer::continuePlaing() {
    if (auidoSource) auidoSource->setTime(playingPosition);
    PLay();
    Log::debug("Called..........continuePlaing from: " + traceNumber(playingPosition));
}

void AudioPlayer::JustTest() {
    std::vector<std::string> paths;
    for (int i = 1; i <= 11; ++i) {
        std::string n = std::to_string(i);
        // Pads the number to three digits: 7 gives "Wor007" and 11 gives "Wor011".
        paths.push_back("sounds/JustTestSound/Wor" + std::string(3 - n.size(), '0') + n);
    }
    // A placeholder: no test server is shipped, so this entry shows a failed download.
    paths.push_back("www.example.org/coursebook/sounds/Wor012.mp3");
    // Four names for twelve paths: from the fifth entry on, the label keeps its previous text.
    AddToPlayList(paths, {"Word one", "Word two", "Word three", "Word four"}, true);
    StartPlayList();
}

void AudioPlayer::writeState(Json& out) const {
    out["ShowGuiBoutton"] = ShowGuiBoutton;
    out["TestSound"] = TestSound;
    out["AddHttpToWebPath"] = AddHttpToWebPath;
    out["PlayListPathes"] = Json::arrayOf(PlayListPathes);
    out["PlayListNames"] = Json::arrayOf(PlayListNames);
    out["CurrenSoundID"] = CurrenSoundID;
    out["CurrentAudioclip"] = CurrentAudioclip ? Json(CurrentAudioclip->name()) : Json();
    out["www"] = www ? Json(www->url()) : Json();
    out["isWatingForDowenload"] = isWatingForDowenload;
    out["playingPosition"] = playingPosition;
    out["playing"] = sourcePlaying();
    out["paused"] = paused_;
}

}  // namespace cb
