/*
 * Stops a voice without a clock (-1), so no rest is kept, and reports one that played.
 */
#include "platform/media/AudioOutput.h"

#include "platform/media/AudioVoice.h"

namespace cb {

bool AudioOutput::stopVoice(const std::shared_ptr<AudioVoice>& voice) {
    bool wasPlaying = false;
    voice->stopKeepingRest(-1, 0, &wasPlaying);
    if (wasPlaying) voiceStopped(voice);
    return wasPlaying;
}

}  // namespace cb
