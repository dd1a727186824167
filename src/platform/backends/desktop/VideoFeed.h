#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace cb {

class VideoPlayer;
class VideoStream;
class Texture;

// Fills the output textures of the prepared video players with their current frame, decoded
// on a worker thread per player. Runs on the main thread once a frame, after the media
// clock moved the players on; a frame not decoded yet leaves the previous picture up.
class VideoFeed {
public:
    VideoFeed();
    ~VideoFeed();
    VideoFeed(const VideoFeed&) = delete;
    VideoFeed& operator=(const VideoFeed&) = delete;

    void update();
    // Blocks until the worker of `player` has decoded `frame` (or failed), at most `timeout`;
    // the next update() then shows it. True at once when it is shown already; false when it
    // is not ready, or the player has no worker (update() makes one for a prepared player).
    bool waitFor(const VideoPlayer& player, int64_t frame, std::chrono::milliseconds timeout);
    size_t streamCount() const { return feeds_.size(); }

    // The name of what a player decodes: its clip's file (else its resource path), else its url
    // without "file://".
    static std::string fileOf(const VideoPlayer& player);

private:
    struct Feed;
    std::unordered_map<const VideoPlayer*, std::unique_ptr<Feed>> feeds_;
};

}  // namespace cb
