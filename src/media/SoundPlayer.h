#pragma once
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace cb {

// Plays a step's narration: a short list of audio resource paths, one after another on the
// AudioSource of its own element, and raises EndOfAllSound once every item has been tried and
// the source is silent. It polls the source every frame instead of waiting for events.
class SoundPlayer : public ComponentOf<SoundPlayer> {
public:
    Ref<Text> TraceTXT;
    Ref<AudioSource> GeneralAudioSource;  // found on this element at start
    float CurrentAudioDuration = 0;
    bool CanStartPlaySound = false;
    bool FinishAllSounds = false;
    std::shared_ptr<AudioClip> Aclip;
    int32_t counter = 0;
    // The caller's list itself, not a copy.
    std::shared_ptr<std::vector<std::string>> PathesList;
    bool EndOfAllSound = false;

    void Start() override;
    void Update() override;

    void PlaySounds(std::shared_ptr<std::vector<std::string>> Pathes_List);
    void StopAllSounds();
    void Trace(const std::string& txt);

    // The list, the item reached (counter), the flags, the clip and whether it plays.
    void writeState(Json& out) const override;
    // The next item to try lies within the list (one past its end once every item was tried).
    std::optional<std::string> checkInvariants() const override;

private:
    bool sourcePlaying() const;
    void releaseClip();
};

}  // namespace cb
