/*
 * Checks sound downloads over HTTP against a loopback server that the test runs itself. A
 * coroutine on a component sends the request and waits on it; once the request has ended, the next
 * engine frame resumes the coroutine, and the test reads the error text, the status and the clip.
 * The fixture's fetch helper drives that order and keeps a running count of the server's answers,
 * so one test can make several requests. Two tests go without the helper and handle an unsent and
 * a dropped request directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/TestWav.h"
#include "platform/media/WebRequest.h"
#include "platform/scene/Engine.h"
#include "support/LoopbackHttpServer.h"

using namespace cb;
using test::HttpRoute;
using test::LoopbackHttpServer;

namespace {

std::string wavBody(int frames = 800) {
    auto bytes = test::makeWav(1, 8000, frames, [](int f, int) { return (f % 80) * 300 - 12000; });
    return {bytes.begin(), bytes.end()};
}

// Downloads a sound the way a player does: a routine sends the request and waits on it.
struct Fetcher : ComponentOf<Fetcher> {
    std::shared_ptr<WebRequest> request;
    // -1 means the routine has not got past its wait; otherwise this is the frame in which it did.
    int64_t doneFrame = -1;
    Routine fetch() {
        co_await request->SendWebRequest();
        doneFrame = Time::frameCount();
    }
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Log::clear();
        installMediaSystems(engine);
        fetcher = engine.scene().create("Player")->add<Fetcher>();
    }
    // Sends the request from the routine and returns once the routine has seen its end: the
    // wait blocks on the server's answer (for the server's addresses) and then on the request's
    // own end, with a generous bound that only stops a broken run. The very next frame resumes
    // the routine.
    std::shared_ptr<WebRequest> fetch(const std::string& url, size_t maxBytes = 32 * 1024 * 1024) {
        fetcher->request = WebRequest::GetAudioClip(url);
        // The cap has to be in place before the coroutine starts: no frame runs before the waits
        // below, so StartCoroutine itself must carry the routine as far as sending.
        fetcher->request->maxBytes = maxBytes;
        fetcher->doneFrame = -1;
        fetcher->StartCoroutine(fetcher->fetch());
        // A prefix test for the loopback server's own addresses. The closed port and the ftp
        // address never reach the server, so waiting for an answer to them would use up the 60
        // seconds. The count is a running total and is raised before each wait.
        if (url.rfind(server.url("/"), 0) == 0) {
            EXPECT_TRUE(server.waitForAnswers(++answers, std::chrono::seconds(60))) << "no answer: " << url;
        }
        EXPECT_TRUE(fetcher->request->waitUntilDone(std::chrono::seconds(60))) << "the request did not finish: " << url;
        // The request has ended but no frame has run since, so the routine must not have resumed
        // yet.
        EXPECT_EQ(fetcher->doneFrame, -1);
        engine.frame();
        EXPECT_EQ(fetcher->doneFrame, Time::frameCount()) << url;
        return fetcher->request;
    }
    Engine engine{std::make_unique<HeadlessBackend>(60)};
    LoopbackHttpServer server;
    size_t answers = 0;  // connections the server has answered so far
    Fetcher* fetcher = nullptr;
};

TEST_F(WebRequestTest, NotDoneBeforeItIsSent) {
    auto r = WebRequest::GetAudioClip(server.url("/a.wav"));
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->audioClip(), nullptr);
    EXPECT_EQ(r->url(), server.url("/a.wav"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebRequestTest, ASoundDownloadsIntoAReadyClip) {
    server.route("/sounds/tone.wav", HttpRoute(200, "OK", wavBody(), {{"Content-Type", "audio/wav"}}));
    auto r = fetch(server.url("/sounds/tone.wav"));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    auto clip = r->audioClip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), server.url("/sounds/tone.wav"));
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(clip->samples(), 800);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_DOUBLE_EQ(clip->length(), 0.1);
    // It plays like any clip, and can be unloaded and loaded again.
    auto* source = fetcher->go().add<AudioSource>();
    source->setClip(clip);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->pcm()->frameCount(), 800);
    // Still one path: loading the data again after the unload made no second request.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/sounds/tone.wav"});
}

TEST_F(WebRequestTest, FailuresGiveAnErrorTextAndAClipThatNeverGetsReady) {
    // 4000 frames are past the 1000-byte cap of this case even before the header is counted.
    server.route("/big.wav", HttpRoute(200, "OK", wavBody(4000)));
    server.route("/page.mp3", HttpRoute(200, "OK", "<html><body>not a sound</body></html>"));
    server.route("/to-ftp", HttpRoute(302, "Found", "", {{"Location", "ftp://127.0.0.1/x.wav"}}));
    server.route("/to-file", HttpRoute(301, "Moved Permanently", "", {{"Location", "file:///etc/passwd"}}));
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/a.wav";
    // A status of 0 stands for no HTTP response at all. errorStart is compared as a prefix, so
    // whatever follows it may vary.
    struct Case {
        std::string url;
        size_t cap;
        long status;
        std::string errorStart;
    };
    const std::vector<Case> cases = {
        {server.url("/missing.wav"), 1 << 20, 404, "HTTP/1.1 404 Not Found"},
        {closed, 1 << 20, 0, "Couldn't connect to server"},
        {server.url("/big.wav"), 1000, 200, "download aborted: the body is larger than the size cap of 1000 bytes"},
        {server.url("/page.mp3"), 1 << 20, 200, "the downloaded data is not a sound: "},
        {server.url("/to-ftp"), 1 << 20, 302, "redirect to ftp://127.0.0.1/x.wav refused: only http and https are fetched"},
        {server.url("/to-file"), 1 << 20, 301, "redirect to file:///etc/passwd refused: only http and https are fetched"},
        {"ftp://127.0.0.1/x.wav", 1 << 20, 0, "unsupported scheme \"ftp\" in ftp://127.0.0.1/x.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = fetch(c.url, c.cap);
        EXPECT_EQ(r->error().rfind(c.errorStart, 0), 0u) << r->error();
        EXPECT_EQ(r->responseCode(), c.status);
        auto clip = r->audioClip();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
        EXPECT_FALSE(clip->ready());
        EXPECT_EQ(clip->error(), r->error());
        EXPECT_EQ(clip->length(), 0.0);
        EXPECT_FALSE(clip->LoadAudioData());
    }
    // One request each; the refused redirects were never followed.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/missing.wav", "/big.wav", "/page.mp3", "/to-ftp", "/to-file"}));
}

TEST_F(WebRequestTest, DroppingARequestUnderWayEndsItsWorker) {
    HttpRoute hang;
    hang.neverAnswer = true;
    server.route("/hang.wav", hang);
    auto r = WebRequest::GetAudioClip(server.url("/hang.wav"));
    r->SendWebRequest();
    // The server must hold the request before it is dropped; dropped earlier, it could end before
    // a connection exists, and the hang-up awaited below would not come.
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(30)));
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(server.hangUps(), 0u);
    r.reset();
    // The worker let go of its connection rather than being left waiting on it.
    EXPECT_TRUE(server.waitForHangUps(1, std::chrono::seconds(30)));
}

}  // namespace
