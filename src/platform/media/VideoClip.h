#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/AudioClip.h"
#include "platform/resources/ResourceStream.h"

namespace cb {

struct VideoInfo;

// A probed video: its facts, and how a decoder opens it.
class VideoClip {
public:
    // Decodes the sound track on first use; null when there is none.
    using AudioTrackSource = std::function<std::shared_ptr<AudioClip>()>;

    VideoClip() = default;
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Resource path (or file address) it was loaded from.
    std::string path;
    // The file on disk, to tell clips apart and for log lines; "" for clips held in memory.
    std::string filePath;
    // Opens the video for a decoder; empty for a clip that has only its facts (tests).
    StreamOpener openStream;
    int64_t frameCount = 0;
    double frameRate = 0;
    int width = 0;
    int height = 0;
    bool hasAudio = false;

    // Takes frameCount, frameRate, size and hasAudio from a probe.
    void setInfo(const VideoInfo& info);

    // Seconds: frameCount / frameRate.
    double length() const { return frameRate > 0 ? double(frameCount) / frameRate : 0.0; }

    void setAudioTrackSource(AudioTrackSource source);
    // The sound track as a clip (decoded once, then kept); null when the video has none.
    std::shared_ptr<AudioClip> audioTrack() const;

private:
    AudioTrackSource audioSource_;
    mutable std::mutex mutex_;
    mutable bool audioTried_ = false;
    mutable std::shared_ptr<AudioClip> audioTrack_;
};

}  // namespace cb
