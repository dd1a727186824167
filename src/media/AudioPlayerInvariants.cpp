/*
 * Reports a current index that has left the playlist.
 */
#include "media/AudioPlayer.h"

namespace cb {

std::optional<std::string> AudioPlayer::checkInvariants() const {
    const int32_t size = int32_t(PlayListPathes.size());
    // With 3 paths, 0 to 2 pass and 3 is reported.
    if (CurrenSoundID < 0 || (size == 0 ? CurrenSoundID != 0 : CurrenSoundID >= size))
        return "CurrenSoundID " + std::to_string(CurrenSoundID) + " is outside the " + std::to_string(size) +
               " sounds of the playlist";
    return std::nullopt;
}

}  // namespace cb
