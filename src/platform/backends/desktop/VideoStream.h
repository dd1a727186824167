#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/ResourceStream.h"

namespace cb {

// Decodes one video file on a worker thread. The main thread says which frame it wants now;
// the worker decodes it and the next few, so playback in order finds its frames ready and a
// seek costs one decode (from the nearest key frame).
class VideoStream {
public:
    // Frames decoded ahead of the wanted one.
    static constexpr int kAhead = 3;

    // `path` names the video (a file, or a resource file when an opener is given).
    explicit VideoStream(std::string path, StreamOpener opener = {});
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    const std::string& path() const;
    // The frame to show now (from 0). Frames before it are dropped.
    void request(int64_t frame);
    // Moves the pixels of `frame` (RGBA8, rows top to bottom) into `rgba` once decoded.
    bool take(int64_t frame, std::vector<uint8_t>& rgba, int* width = nullptr, int* height = nullptr);
    // Blocks until `frame` is decoded (or has failed), at most `timeout`; true when it is ready.
    bool waitFor(int64_t frame, std::chrono::milliseconds timeout);
    // The file could not be opened or a frame could not be decoded ("" otherwise).
    std::string error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cb
