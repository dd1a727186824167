/*
 * Copies probed facts into a clip and fetches its sound track lazily, under a mutex that makes
 * simultaneous first callers wait for one decode.
 */
#include "platform/media/VideoClip.h"

#include "platform/media/VideoDecoder.h"

namespace cb {

void VideoClip::setInfo(const VideoInfo& info) {
    frameCount = info.frameCount;
    frameRate = info.frameRate;
    width = info.width;
    height = info.height;
    hasAudio = info.hasAudio;
}

void VideoClip::setAudioTrackSource(AudioTrackSource source) {
    std::lock_guard lock(mutex_);
    audioSource_ = std::move(source);
    audioTried_ = false;
    audioTrack_.reset();
}

std::shared_ptr<AudioClip> VideoClip::audioTrack() const {
    std::lock_guard lock(mutex_);
    if (!audioTried_) {
        // Set before the call, so a source that gave null is not asked again.
        audioTried_ = true;
        if (hasAudio && audioSource_) audioTrack_ = audioSource_();
    }
    return audioTrack_;
}

}  // namespace cb
