/*
 * Reports a counter that is negative or beyond the list's size; with no list, only a negative one
 * fails.
 */
#include "media/SoundPlayer.h"

namespace cb {

std::optional<std::string> SoundPlayer::checkInvariants() const {
    if (counter < 0 || (PathesList && size_t(counter) > PathesList->size()))
        return "counter " + std::to_string(counter) + " is past the " +
               std::to_string(PathesList ? PathesList->size() : 0) + " narration items";
    return std::nullopt;
}

}  // namespace cb
