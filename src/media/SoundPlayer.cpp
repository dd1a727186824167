/*
 * Works through a shared list of audio paths by polling. PlaySounds takes the list and resets the
 * flags; an Update that finds the source silent then drops the clip before, loads the one at
 * counter and plays it. StopAllSounds moves counter to the list's end, so a later Update raises
 * EndOfAllSound just as it does for a list that has played out.
 */
#include "media/SoundPlayer.h"

#include "platform/core/Json.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Element.h"
#include "shell/Trace.h"

namespace cb {

void SoundPlayer::Start() {
    CanStartPlaySound = false;
    counter = 0;
    GeneralAudioSource = go().get<AudioSource>();
}

bool SoundPlayer::sourcePlaying() const { return GeneralAudioSource && GeneralAudioSource->isPlaying(); }

// A sound still playing is not cut off: the new list's first item waits until the source is
// silent.
void SoundPlayer::PlaySounds(std::shared_ptr<std::vector<std::string>> Pathes_List) {
    EndOfAllSound = false;
    PathesList = std::move(Pathes_List);
    Trace("Total Sound Count is: " + std::to_string(PathesList ? PathesList->size() : 0));
    CanStartPlaySound = true;
    FinishAllSounds = false;
    counter = 0;
}

void SoundPlayer::StopAllSounds() {
    if (sourcePlaying()) GeneralAudioSource->Stop();
    CanStartPlaySound = false;
    FinishAllSounds = true;
    if (PathesList) counter = int32_t(PathesList->size());
}

// The clip before is done with once the source has fallen silent; keeping every narration
// clip of a lesson cached would grow without bound, so it is dropped before the next loads.
void SoundPlayer::releaseClip() {
    if (!Aclip) return;
    // The source lets go of the clip first, so it is not left holding one whose data is unloaded
    // below.
    if (GeneralAudioSource && GeneralAudioSource->clip() == Aclip) GeneralAudioSource->setClip(nullptr);
    Resources::Release(Aclip);
    Aclip->UnloadAudioData();
    Aclip.reset();
}

void SoundPlayer::Update() {
    if (!PathesList) return;
    const int32_t items = int32_t(PathesList->size());
    if (CanStartPlaySound && counter < items && !sourcePlaying() && !FinishAllSounds) {
        const std::string path = (*PathesList)[size_t(counter)];
        Trace("Try to load: " + path);
        releaseClip();
        Aclip = Resources::LoadAudioClip(path);
        // A path that gives no clip is skipped, and the next Update tries the item after it.
        if (!Aclip) {
            ++counter;
            return;
        }
        Trace("Loading Sucsess");
        if (GeneralAudioSource) {
            GeneralAudioSource->setClip(Aclip);
            GeneralAudioSource->Play();
        }
        CurrentAudioDuration = float(Aclip->length());
        Trace("Call Duration: " + traceNumber(CurrentAudioDuration));
        ++counter;
    }
    // Of 3 items, counter reaches 3 as the last one starts, so only the silence test holds the
    // flag back until that sound ends.
    if (!sourcePlaying() && counter >= items) EndOfAllSound = true;
}

void SoundPlayer::Trace(const std::string& txt) { cb::Trace(TraceTXT, txt); }

void SoundPlayer::writeState(Json& out) const {
    out["PathesList"] = PathesList ? Json::arrayOf(*PathesList) : Json();
    out["counter"] = counter;
    out["CanStartPlaySound"] = CanStartPlaySound;
    out["FinishAllSounds"] = FinishAllSounds;
    out["EndOfAllSound"] = EndOfAllSound;
    out["Aclip"] = Aclip ? Json(Aclip->name()) : Json();
    out["CurrentAudioDuration"] = CurrentAudioDuration;
    out["playing"] = sourcePlaying();
}

}  // namespace cb
