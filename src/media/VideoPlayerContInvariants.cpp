/*
 * Reports an index that is negative or beyond a filled playlist; with an absent or empty list, any
 * index from 0 up passes.
 */
#include "media/VideoPlayerCont.h"

namespace cb {

std::optional<std::string> VideoPlayerCont::checkInvariants() const {
    if (CurrentVedioID < 0 || (Video_Paths && !Video_Paths->empty() && size_t(CurrentVedioID) >= Video_Paths->size()))
        return "CurrentVedioID " + std::to_string(CurrentVedioID) + " is outside the " +
               std::to_string(Video_Paths ? Video_Paths->size() : 0) + " clips of the playlist";
    return std::nullopt;
}

}  // namespace cb
