#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cb {

struct HttpOptions {
    size_t maxBytes = 32 * 1024 * 1024;  // a larger body is aborted
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;         // for the whole download, redirects included
    int maxRedirects = 5;
};

struct HttpResult {
    bool ok = false;          // a 2xx answer arrived whole
    long status = 0;          // last HTTP status, 0 when none arrived
    std::string error;        // readable reason when !ok, empty otherwise
    std::vector<uint8_t> body;
    std::string effectiveUrl; // address of the last request (after redirects)
};

// One HTTP(S) GET, run on a worker thread from construction on. Only http:// and https://
// addresses are fetched, also when redirected; anything else fails with an error that says
// so, without any request to it. The owner polls done() (a routine waits on it) and then
// reads result(). Destroying a download that is under way aborts it promptly.
class HttpDownload {
public:
    explicit HttpDownload(std::string url, HttpOptions options = {});
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    const std::string& url() const;
    bool done() const;
    // Valid once done() is true.
    const HttpResult& result() const;
    // Blocks up to `timeout` for the end; true when done.
    bool waitFor(std::chrono::milliseconds timeout) const;
    // Asks the transfer to stop; it ends soon with the error "download aborted".
    void abort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cb
