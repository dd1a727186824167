#pragma once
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
    size_t streamCount() const { return feeds_.size(); }

    // The file a player decodes: its clip's file, else its url without "file://".
    static std::string fileOf(const VideoPlayer& player);

private:
    struct Feed;
    std::unordered_map<const VideoPlayer*, std::unique_ptr<Feed>> feeds_;
};

}  // namespace cb
