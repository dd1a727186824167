#include "platform/backends/desktop/VideoStream.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/backends/desktop/VideoFeed.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"

namespace cb {
namespace {

using namespace std::chrono_literals;

std::string fixture(const std::string& name) { return std::string(COURSEBOOK_SOURCE_DIR) + "/tests/fixtures/media/" + name; }

// Frame N of the fixture is flat: red 10 + 12 N, green 240 - 12 N, blue 128 (lossy: a few steps off).
void expectFrame(const std::vector<uint8_t>& rgba, int64_t n) {
    ASSERT_EQ(rgba.size(), size_t(64 * 48 * 4));
    const uint8_t* p = &rgba[(24 * 64 + 32) * 4];
    EXPECT_NEAR(p[0], 10 + 12 * n, 6) << "frame " << n;
    EXPECT_NEAR(p[1], 240 - 12 * n, 6) << "frame " << n;
    EXPECT_NEAR(p[2], 128, 6) << "frame " << n;
}

// Workers are waited for with a generous bound; nothing here asserts on timing.
constexpr auto kWait = 20s;

TEST(VideoStreamTest, DecodesOnTheWorkerAndSeeksBothWays) {
    for (const char* file : {"flat-colours-64x48-10fps.mp4", "silent-64x48-10fps.webm"}) {
        SCOPED_TRACE(file);
        VideoStream stream(fixture(file));
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // In order, then forward past a key frame, then back.
        for (int64_t frame : {0, 1, 2, 15, 3, 19}) {
            stream.request(frame);
            ASSERT_TRUE(stream.waitFor(frame, kWait)) << "frame " << frame << ": " << stream.error();
            ASSERT_TRUE(stream.take(frame, rgba, &w, &h));
            EXPECT_EQ(w, 64);
            EXPECT_EQ(h, 48);
            expectFrame(rgba, frame);
            EXPECT_FALSE(stream.take(frame, rgba)) << "a frame is handed over once";
        }
        // The next frames are decoded ahead of the one asked for.
        stream.request(5);
        ASSERT_TRUE(stream.waitFor(5 + VideoStream::kAhead - 1, kWait));
        ASSERT_TRUE(stream.take(5 + VideoStream::kAhead - 1, rgba));
        expectFrame(rgba, 5 + VideoStream::kAhead - 1);
        EXPECT_EQ(stream.error(), "");
    }
}

TEST(VideoStreamTest, PastTheEndAndMissingFilesGiveNoFrame) {
    VideoStream stream(fixture("flat-colours-64x48-10fps.mp4"));
    stream.request(20);
    EXPECT_FALSE(stream.waitFor(20, kWait));
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(stream.take(20, rgba));

    VideoStream missing(fixture("no-such-video.mp4"));
    missing.request(0);
    EXPECT_FALSE(missing.waitFor(0, kWait));
    EXPECT_EQ(missing.error(), fixture("no-such-video.mp4") + ": No such file or directory");
}

// The feed puts a prepared player's current frame into its output texture.
TEST(VideoFeedTest, FillsThePlayersTextureWithItsCurrentFrame) {
    Log::setStderr(false);
    Engine engine{std::make_unique<HeadlessBackend>(10)};
    installMediaSystems(engine);
    auto* player = engine.scene().create("Video")->add<VideoPlayer>();
    player->setUrl("file://" + fixture("flat-colours-64x48-10fps.mp4"));
    player->Prepare();
    engine.frame();
    ASSERT_TRUE(player->isPrepared());
    ASSERT_TRUE(player->texture());
    EXPECT_EQ(VideoFeed::fileOf(*player), fixture("flat-colours-64x48-10fps.mp4"));

    VideoFeed feed;
    // One update asks the worker for the frame, the next shows it once decoded.
    auto shows = [&](int64_t frame) {
        uint64_t before = player->texture()->version;
        feed.update();
        ASSERT_TRUE(feed.waitFor(*player, frame, kWait)) << "frame " << frame << " never arrived";
        feed.update();
        ASSERT_EQ(player->texture()->version, before + 1) << "frame " << frame;
        expectFrame(player->texture()->pixels, frame);
    };
    shows(0);
    player->setFrame(12);
    shows(12);
    // Playing moves on by the frame rate: two engine frames at 10 fps are two video frames.
    player->Play();
    engine.frame();
    engine.frame();
    EXPECT_EQ(player->frame(), 14);
    shows(14);
    EXPECT_EQ(feed.streamCount(), 1u);
    player->Stop();
    feed.update();
    EXPECT_EQ(feed.streamCount(), 0u) << "an unprepared player lets its worker go";
}

}  // namespace
}  // namespace cb
