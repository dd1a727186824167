#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/media/AudioClip.h"

namespace cb {

// Downloads a sound over HTTP(S) on a worker thread and decodes it into a clip there. A routine
// waits with `co_await request->SendWebRequest()` and must hold the shared_ptr while it waits;
// dropping a request under way aborts it. Only http and https are fetched, also
// across redirects; the body size is capped and the connection and whole download time out.
class WebRequest {
public:
    static std::shared_ptr<WebRequest> GetAudioClip(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the download (once); returns the request so it can be awaited at once.
    WebRequest& SendWebRequest();
    // Sent and finished, well or not.
    bool isDone() const;
    // Blocks until done or until the bound has passed; true when done. For callers off the
    // frame loop (tests, tools); a routine awaits the request instead.
    bool waitUntilDone(std::chrono::milliseconds bound) const;

    const std::string& url() const { return url_; }
    // Empty on success; the reason otherwise (transport, HTTP status, or a body that is not
    // a sound). Valid once done.
    std::string error() const;
    // The last HTTP status, 0 when none arrived.
    long responseCode() const;
    // Once done: the sound (Loaded) on success; otherwise a Failed clip that never becomes
    // ready. Null before then.
    std::shared_ptr<AudioClip> audioClip() const;

    // Tests shrink these.
    size_t maxBytes = 32 * 1024 * 1024;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;

private:
    explicit WebRequest(std::string url);
    struct Impl;
    std::string url_;
    std::shared_ptr<Impl> impl_;
};

}  // namespace cb
