/*
 * Keeps a decoding stream for the prepared players and moves their current pictures into their
 * textures. update() first drops the feeds of players that are gone, then asks each remaining
 * stream for the player's frame and takes it if it is decoded. waitFor() only waits for the
 * worker; the texture changes in the next update().
 */
#include "platform/backends/desktop/VideoFeed.h"

#include <algorithm>
#include <vector>

#include "platform/backends/desktop/VideoStream.h"
#include "platform/core/Log.h"
#include "platform/media/VideoPlayer.h"

namespace cb {

// The texture is held weakly, so a feed does not keep it alive. shown is the frame last put into
// it, -1 for none.
struct VideoFeed::Feed {
    std::unique_ptr<VideoStream> stream;
    std::weak_ptr<Texture> texture;
    int64_t shown = -1;
    bool reported = false;
};

// Defined here, where Feed and VideoStream are complete types, as the unique_ptr members need.
VideoFeed::VideoFeed() = default;
VideoFeed::~VideoFeed() = default;

std::string VideoFeed::fileOf(const VideoPlayer& player) {
    if (auto clip = player.clip()) return clip->filePath.empty() ? clip->path : clip->filePath;
    const std::string& url = player.url();
    constexpr std::string_view scheme = "file://";
    return url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : url;
}

void VideoFeed::update() {
    const auto& players = VideoPlayer::all();
    // Players that are gone, or no longer prepared, let their worker go.
    for (auto it = feeds_.begin(); it != feeds_.end();) {
        const VideoPlayer* p = it->first;
        // The search comes first because p may point to a destroyed player; it is used only once
        // found in the list.
        bool live = std::find(players.begin(), players.end(), p) != players.end() && p->alive() && p->isPrepared();
        it = live ? std::next(it) : feeds_.erase(it);
    }
    for (VideoPlayer* p : players) {
        if (!p->alive() || !p->isPrepared()) continue;
        std::shared_ptr<Texture> tex = p->texture();
        if (!tex || tex->width <= 0 || tex->height <= 0) continue;
        std::string file = fileOf(*p);
        auto played = p->playedClip();
        if (file.empty() || !played || !played->openStream) continue;
        auto& feed = feeds_[p];
        if (!feed) feed = std::make_unique<Feed>();
        // Another file needs a new worker, and frame numbers of the old file mean nothing for it.
        if (!feed->stream || feed->stream->path() != file) {
            feed->stream = std::make_unique<VideoStream>(file, played->openStream);
            feed->shown = -1;
            feed->reported = false;
        }
        if (feed->texture.lock() != tex) {
            feed->texture = tex;
            feed->shown = -1;
        }
        int64_t frame = p->frame();
        feed->stream->request(frame);
        if (frame == feed->shown) continue;
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        if (feed->stream->take(frame, pixels, &w, &h)) {
            // The buffer must match the texture's size; otherwise the texture keeps its pixels and
            // version.
            if (w == tex->width && h == tex->height) {
                tex->pixels = std::move(pixels);
                ++tex->version;
                feed->shown = frame;
            }
        } else if (!feed->reported && !feed->stream->error().empty()) {
            feed->reported = true;
            Log::debug("VideoPlayer: cannot decode " + file + ": " + feed->stream->error());
        }
    }
}

// The test of shown is needed because the stream's own waitFor() returns false for a frame already
// taken.
bool VideoFeed::waitFor(const VideoPlayer& player, int64_t frame, std::chrono::milliseconds timeout) {
    auto it = feeds_.find(&player);
    if (it == feeds_.end() || !it->second->stream) return false;
    // Taken from the worker already: the frame is up.
    if (it->second->shown == frame) return true;
    return it->second->stream->waitFor(frame, timeout);
}

}  // namespace cb
