/*
 * These tests run real HTTP transfers against a server on the loopback address and check what a
 * download reports at its end: success, status, error text, body and final address. A test sets up
 * routes on the server, starts a download through the fixture, waits for it to finish and reads
 * the result. The server's own record of requests, connections and hang-ups then shows what really
 * went over the wire, which matters where something must not be fetched. The last two tests hold a
 * download open on a route that gives no answer, and end it by abort and by destruction.
 */
#include "platform/media/HttpDownload.h"

#include <gtest/gtest.h>

#include "platform/media/AudioDecoder.h"
#include "platform/media/TestWav.h"
#include "support/LoopbackHttpServer.h"

namespace cb {
namespace {

using namespace std::chrono_literals;
using test::HttpRoute;
using test::LoopbackHttpServer;

// Generous: loopback answers at once, this only bounds a broken run.
constexpr auto kWait = 30s;

// Lets bodies be compared with text, and makes a failed comparison print readably.
std::string asString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string wavBody() {
    // A sawtooth with a period of 80 frames, running from -12000 up to 79 * 300 - 12000 = 11700,
    // which fits 16-bit samples. 800 frames at 8000 Hz last a tenth of a second.
    return asString(test::makeWav(1, 8000, 800, [](int f, int) { return (f % 80) * 300 - 12000; }));
}

class HttpDownloadTest : public ::testing::Test {
protected:
    // Starts a download and waits for its end.
    const HttpResult& fetch(const std::string& url, HttpOptions options = {}) {
        // This replaces the previous download, and the result lives inside the download. A
        // reference returned by an earlier fetch is therefore dead after the next one, which is
        // why the loops below take a new one in each round.
        download_ = std::make_unique<HttpDownload>(url, options);
        EXPECT_TRUE(download_->waitFor(kWait)) << "no end within the wait for " << url;
        EXPECT_TRUE(download_->done());
        return download_->result();
    }

    // Declared before the download, so it is destroyed after it: a transfer still running when a
    // test ends is stopped while its server exists.
    LoopbackHttpServer server_;
    std::unique_ptr<HttpDownload> download_;
};

TEST_F(HttpDownloadTest, DownloadsASoundThatDecodes) {
    server_.route("/sounds/tone.wav", HttpRoute(200, "OK", wavBody(), {{"Content-Type", "audio/wav"}}));
    const HttpResult& result = fetch(server_.url("/sounds/tone.wav"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(asString(result.body), wavBody());
    EXPECT_EQ(result.effectiveUrl, server_.url("/sounds/tone.wav"));
    // Exactly one request: the download neither probes the address first nor asks twice.
    EXPECT_EQ(server_.requests(), std::vector<std::string>{"/sounds/tone.wav"});

    std::string error;
    const auto pcm = decodeAudioMemory(result.body, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->frameCount(), 800);
    EXPECT_EQ(pcm->sampleRate, 8000);
}

TEST_F(HttpDownloadTest, ErrorStatusesAreErrorsWithTheStatusLine) {
    const std::vector<std::pair<int, std::string>> cases = {
        {404, "Not Found"}, {403, "Forbidden"}, {500, "Internal Server Error"}, {503, "Service Unavailable"}};
    for (const auto& [status, reason] : cases) {
        SCOPED_TRACE(status);
        const std::string path = "/status" + std::to_string(status);
        server_.route(path, HttpRoute(status, reason, "<html>" + reason + "</html>"));
        const HttpResult& result = fetch(server_.url(path));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.status, status);
        // The reason phrase comes from the server's answer. The body is kept as well, so an error
        // page can still be read although ok is false.
        EXPECT_EQ(result.error, "HTTP/1.1 " + std::to_string(status) + " " + reason);
        EXPECT_EQ(asString(result.body), "<html>" + reason + "</html>");
    }
}

TEST_F(HttpDownloadTest, NothingListeningIsAConnectError) {
    const uint16_t port = LoopbackHttpServer::closedPort();
    const HttpResult& result = fetch("http://127.0.0.1:" + std::to_string(port) + "/tone.wav");
    EXPECT_FALSE(result.ok);
    // No answer arrived, so there is no status to report.
    EXPECT_EQ(result.status, 0);
    // rfind with position 0 matches only at the start of the string, so this is a prefix test.
    // What the library adds after the port is left open.
    EXPECT_EQ(result.error.rfind("Couldn't connect to server: Failed to connect to 127.0.0.1 port " +
                                     std::to_string(port),
                                 0),
              0u)
        << result.error;
    EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpDownloadTest, BodiesOverTheSizeCapAreAborted) {
    struct Case {
        std::string path;
        size_t bodyBytes;
        bool announced;  // with Content-Length, refused before the body; without, while it streams
        bool ok;
    };
    // The cap is inclusive: 1000 bytes pass and 5000 do not, whether or not the size is stated up
    // front.
    const std::vector<Case> cases = {{"/big-announced", 5000, true, false},
                                     {"/big-streamed", 5000, false, false},
                                     {"/at-cap-announced", 1000, true, true},
                                     {"/at-cap-streamed", 1000, false, true}};
    HttpOptions options;
    options.maxBytes = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRoute route(200, "OK", std::string(c.bodyBytes, 'x'));
        route.sendContentLength = c.announced;
        server_.route(c.path, route);
        const HttpResult& result = fetch(server_.url(c.path), options);
        EXPECT_EQ(result.ok, c.ok);
        // The status line had arrived before the transfer was cut off, so the status is 200 even
        // where ok is false.
        EXPECT_EQ(result.status, 200);
        if (c.ok) {
            EXPECT_EQ(result.error, "");
            EXPECT_EQ(result.body.size(), c.bodyBytes);
        } else {
            EXPECT_EQ(result.error, "download aborted: the body is larger than the size cap of 1000 bytes");
            // The part that streamed in before the cap was hit is dropped, so a caller can't
            // mistake it for a whole body.
            EXPECT_TRUE(result.body.empty());
        }
    }
}

TEST_F(HttpDownloadTest, ABodyThatIsNotSoundDownloadsButDoesNotDecode) {
    const std::string page = "<!DOCTYPE html><html><body>Welcome to our server</body></html>";
    server_.route("/sound.ogg", HttpRoute(200, "OK", page, {{"Content-Type", "text/html"}}));
    const HttpResult& result = fetch(server_.url("/sound.ogg"));
    ASSERT_TRUE(result.ok) << result.error;
    std::string error;
    EXPECT_FALSE(decodeAudioMemory(result.body, &error));
    // The download succeeds although the type sent is text/html; it is the decoder that turns the
    // page away. The words in brackets are FFmpeg's text for invalid data.
    EXPECT_EQ(error, "data in memory (" + std::to_string(page.size()) +
                         " bytes): not a sound file (Invalid data found when processing input)");
}

TEST_F(HttpDownloadTest, RedirectsBetweenWebAddressesAreFollowed) {
    server_.route("/tone.wav", HttpRoute(200, "OK", wavBody()));
    server_.route("/relative", HttpRoute(302, "Found", "", {{"Location", "/tone.wav"}}));
    // Two hops, one with a full address and one with only a path, so both forms of Location are
    // covered. This hop also has a body, "moved", which must not end up in the result.
    server_.route("/absolute", HttpRoute(301, "Moved Permanently", "moved", {{"Location", server_.url("/relative")}}));
    const HttpResult& result = fetch(server_.url("/absolute"));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(asString(result.body), wavBody());
    EXPECT_EQ(result.effectiveUrl, server_.url("/tone.wav"));
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{"/absolute", "/relative", "/tone.wav"}));
}

TEST_F(HttpDownloadTest, RedirectToAnotherSchemeIsRefusedAndNotFetched) {
    // The ftp address points at this very server: a fetch attempt would show as a second connection.
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/tone.wav";
    server_.route("/to-ftp", HttpRoute(302, "Found", "", {{"Location", ftp}}));
    const HttpResult& result = fetch(server_.url("/to-ftp"));
    EXPECT_FALSE(result.ok);
    // The redirect's own status stays in the result, since no later answer replaced it.
    EXPECT_EQ(result.status, 302);
    EXPECT_EQ(result.error, "redirect to " + ftp + " refused: only http and https are fetched");
    EXPECT_EQ(server_.requests(), std::vector<std::string>{"/to-ftp"});
    EXPECT_EQ(server_.connections(), 1);
}

TEST_F(HttpDownloadTest, OnlyWebAddressesAreFetched) {
    const std::string port = std::to_string(server_.port());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ftp://127.0.0.1:" + port + "/tone.wav",
         "unsupported scheme \"ftp\" in ftp://127.0.0.1:" + port + "/tone.wav: only http and https are fetched"},
        {"FILE:///etc/hostname", "unsupported scheme \"file\" in FILE:///etc/hostname: only http and https are fetched"},
        {"127.0.0.1:" + port + "/tone.wav",
         "\"127.0.0.1:" + port + "/tone.wav\" has no scheme: only http:// and https:// addresses are fetched"},
        {"", "\"\" has no scheme: only http:// and https:// addresses are fetched"},
    };
    for (const auto& [url, error] : cases) {
        SCOPED_TRACE(url);
        const HttpResult& result = fetch(url);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.error, error);
    }
    // All four were turned down before a connection was opened, including the two that carry this
    // server's port.
    EXPECT_EQ(server_.connections(), 0);
}

TEST_F(HttpDownloadTest, RedirectLoopsStopAtTheLimit) {
    server_.route("/loop", HttpRoute(302, "Found", "", {{"Location", "/loop"}}));
    HttpOptions options;
    options.maxRedirects = 2;
    const HttpResult& result = fetch(server_.url("/loop"), options);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "too many redirects (more than 2)");
    // The limit counts redirects, not requests: the first request plus two followed redirects make
    // three, and the third redirect is the one refused.
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{"/loop", "/loop", "/loop"}));
}

TEST_F(HttpDownloadTest, AbortEndsATransferThatGetsNoAnswer) {
    HttpRoute silent;
    silent.neverAnswer = true;
    server_.route("/silent", silent);
    // Constructing the download starts the transfer; there is no separate call for it.
    HttpDownload download(server_.url("/silent"));
    // Waiting until the server has the request makes sure the abort hits a transfer in progress
    // and not one that has yet to connect.
    ASSERT_TRUE(server_.waitForRequests(1, kWait));
    EXPECT_FALSE(download.done());
    download.abort();
    // The end is waited for before the result is read; the test does not assume that abort has
    // finished the transfer when it returns.
    ASSERT_TRUE(download.waitFor(kWait));
    EXPECT_FALSE(download.result().ok);
    EXPECT_EQ(download.result().error, "download aborted");
    EXPECT_TRUE(server_.waitForHangUps(1, kWait));
}

TEST_F(HttpDownloadTest, DestroyingARunningDownloadStopsIt) {
    HttpRoute silent;
    silent.neverAnswer = true;
    server_.route("/silent", silent);
    HttpOptions options;
    options.totalTimeoutMs = 600000;  // only the abort can end it before the test's own time-out
    {
        HttpDownload download(server_.url("/silent"), options);
        ASSERT_TRUE(server_.waitForRequests(1, kWait));
        // No hang-up yet, so the one seen after the block must come from the destructor.
        EXPECT_EQ(server_.hangUps(), 0u);
    }
    // The transfer was stopped, not left running: its connection was closed.
    EXPECT_TRUE(server_.waitForHangUps(1, kWait));
    EXPECT_EQ(server_.requests(), std::vector<std::string>{"/silent"});
}

}  // namespace
}  // namespace cb
