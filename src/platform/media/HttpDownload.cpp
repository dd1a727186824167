/*
 * Fetches one http or https address on a worker thread and keeps the outcome for the caller to
 * poll or wait for. The worker's run calls fetch, which sends one request per redirect hop through
 * perform, while curl's callbacks gather headers and body in Impl. The result is written before
 * done turns true and is read without a lock, so callers must first see done() or waitFor return
 * true. An abort sets a flag and wakes the worker; the destructor aborts, joins and then frees the
 * multi handle.
 */
#include "platform/media/HttpDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cb {
namespace {

constexpr const char* kAllowedSchemes = "http,https";

// Called by the constructor before it makes a handle; the flag keeps downloads begun on several
// threads from initializing curl twice.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The scheme of an absolute address ("http", "ftp", ...), or "" when it has none.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    // A colon alone makes no scheme: "/a:b" gives none. But "localhost:8080/x" yields "localhost",
    // so it is refused as an unsupported scheme.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(url.substr(0, colon));
}

bool isWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

std::string schemeRefusal(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return "\"" + url + "\" has no scheme: only http:// and https:// addresses are fetched";
    return "unsupported scheme \"" + scheme + "\" in " + url + ": only http and https are fetched";
}

std::string sizeCapText(size_t maxBytes) {
    return "download aborted: the body is larger than the size cap of " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

struct HttpDownload::Impl {
    std::string url;
    HttpOptions options;
    HttpResult result;

    std::atomic<bool> done{false};
    std::atomic<bool> abortRequested{false};
    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    CURLM* multi = nullptr;
    std::thread worker;

    // State of the response being received; reset for every request of a redirect chain.
    std::vector<uint8_t> body;
    std::string statusLine;
    std::string location;
    bool overCap = false;
    char curlError[CURL_ERROR_SIZE] = {};

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t bytes = size * count;
        if (self->abortRequested.load(std::memory_order_relaxed)) return 0;
        // Checked before the append, so the body never outgrows the cap: with a cap of 100 and 90
        // bytes held, 10 more fit and 11 end the download.
        if (self->body.size() + bytes > self->options.maxBytes) {
            self->overCap = true;
            return 0;  // makes curl stop with a write error
        }
        self->body.insert(self->body.end(), data, data + bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t bytes = size * count;
        const std::string_view line(data, bytes);
        // A status line opens a new response, and one request can bring several, such as an
        // interim 100 before the final answer. Clearing location keeps an earlier response's
        // target from being taken for the last one's.
        if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
            self->statusLine = trim(line);
            self->location.clear();
            return bytes;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return bytes;
        const std::string name = lower(std::string(line.substr(0, colon)));
        const std::string value = trim(line.substr(colon + 1));
        if (name == "location") {
            self->location = value;
        } else if (name == "content-length") {
            // Refuse a body announced too large before any of it arrives.
            char* end = nullptr;
            const unsigned long long length = std::strtoull(value.c_str(), &end, 10);
            // A value that does not start as a number leaves end at its beginning and is passed
            // over; onBody still counts what arrives.
            if (end != value.c_str() && length > self->options.maxBytes) {
                self->overCap = true;
                return 0;
            }
        }
        return bytes;
    }

    std::string curlFailure(CURLcode code) const {
        std::string text = curl_easy_strerror(code);
        const std::string detail = trim(curlError);
        if (!detail.empty() && detail != text) text += ": " + detail;
        return text;
    }

    // Runs one request on the multi handle until it ends or is aborted.
    CURLcode perform(CURL* easy) {
        curl_multi_add_handle(multi, easy);
        int running = 1;
        while (running > 0 && !abortRequested.load()) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            // Waits for socket activity for at most a second; curl_multi_wakeup ends the wait
            // early, so an abort is noticed at once.
            if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Stands when the loop ended without a finished transfer. Messages must be read before the
        // handle is removed, since removing it invalidates them.
        CURLcode code = CURLE_ABORTED_BY_CALLBACK;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
        }
        curl_multi_remove_handle(multi, easy);
        return code;
    }

    void run() {
        HttpResult out;
        out.effectiveUrl = url;
        fetch(out);
        if (!out.ok && out.error.empty()) out.error = "download failed";
        {
            // done is set under the mutex so that waitFor cannot miss the notification between
            // testing it and going to sleep. The release store makes the result visible to a
            // caller that reads done() without the lock.
            std::lock_guard lock(mutex);
            result = std::move(out);
            done.store(true, std::memory_order_release);
        }
        finished.notify_all();
    }

    void fetch(HttpResult& out) {
        if (!isWebScheme(schemeOf(url))) {
            out.error = schemeRefusal(url);
            return;
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            out.error = "cannot start a download (curl_easy_init failed)";
            return;
        }
        // One deadline covers the whole redirect chain: with 10000 ms in total and 3000 spent on
        // the first hop, the next gets about 7000.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.totalTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedSchemes);
        // Redirects are followed here, one by one, so every hop's address is checked first.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for timeouts, which does not suit a worker thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Loopback addresses are reached directly even where the environment names a proxy.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "coursebook");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

        std::string current = url;
        for (int redirects = 0;; ++redirects) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Must be caught here, because curl takes a timeout of 0 as no limit.
            if (left.count() <= 0) {
                out.error = "Timeout was reached: no answer within " + std::to_string(options.totalTimeoutMs) + " ms";
                break;
            }
            body.clear();
            statusLine.clear();
            location.clear();
            overCap = false;
            // curl may leave the buffer untouched, so an old text could otherwise be reported for
            // this hop.
            curlError[0] = '\0';
            curl_easy_setopt(easy, CURLOPT_URL, current.c_str());
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min<long>(options.connectTimeoutMs, left.count()));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));

            const CURLcode code = perform(easy);
            out.effectiveUrl = current;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            out.status = status;
            // The abort and the size cap come before the curl code: both make curl fail with a
            // general error that would hide the real reason.
            if (abortRequested.load()) {
                out.error = "download aborted";
                break;
            }
            if (overCap) {
                out.error = sizeCapText(options.maxBytes);
                break;
            }
            if (code != CURLE_OK) {
                out.error = curlFailure(code);
                break;
            }
            if (status >= 300 && status < 400 && !location.empty()) {
                char* resolved = nullptr;
                // curl resolves a relative Location against the current address. The string
                // belongs to the easy handle, so it is copied before the next request.
                curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &resolved);
                const std::string next = resolved ? resolved : location;
                if (!isWebScheme(schemeOf(next))) {
                    out.error = "redirect to " + next + " refused: only http and https are fetched";
                    break;
                }
                // With maxRedirects 2, redirects is 0 and 1 for the two that are followed; the
                // third finds 2 and is refused.
                if (redirects >= options.maxRedirects) {
                    out.error = "too many redirects (more than " + std::to_string(options.maxRedirects) + ")";
                    break;
                }
                current = next;
                continue;
            }
            // An error page's body is handed over too, with ok left false and the status line as
            // the error. A 3xx without a Location also ends here.
            out.body = std::move(body);
            if (status >= 200 && status < 300) {
                out.ok = true;
            } else {
                out.error = statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
            }
            break;
        }
        curl_easy_cleanup(easy);
    }
};

HttpDownload::HttpDownload(std::string url, HttpOptions options) : impl_(std::make_unique<Impl>()) {
    initCurlOnce();
    impl_->url = std::move(url);
    impl_->options = options;
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
        impl_->result.effectiveUrl = impl_->url;
        impl_->result.error = "cannot start a download (curl_multi_init failed)";
        // No worker exists in this case; done is set at once so that waiting callers return and
        // read the error.
        impl_->done.store(true, std::memory_order_release);
        return;
    }
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

HttpDownload::~HttpDownload() {
    abort();
    // The worker uses Impl through a plain pointer and runs on the multi handle, so it must have
    // ended before either goes.
    if (impl_->worker.joinable()) impl_->worker.join();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

const std::string& HttpDownload::url() const { return impl_->url; }

bool HttpDownload::done() const { return impl_->done.load(std::memory_order_acquire); }

const HttpResult& HttpDownload::result() const { return impl_->result; }

bool HttpDownload::waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // True once the download has ended, whether it succeeded or failed; false when the time ran
    // out first.
    return impl_->finished.wait_for(lock, timeout, [this] { return impl_->done.load(std::memory_order_acquire); });
}

void HttpDownload::abort() {
    if (done()) return;
    // The flag is set before the wakeup, so the woken worker finds it. After the download is done
    // an abort changes nothing.
    impl_->abortRequested.store(true);
    if (impl_->multi) curl_multi_wakeup(impl_->multi);
}

}  // namespace cb
