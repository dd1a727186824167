/*
 * Downloads and decodes a sound on a worker thread, then hands over the clip, error and status
 * together under a lock. SendWebRequest() starts that thread at most once, and the getters can be
 * called from other threads meanwhile. Destroying the request cancels the download and waits for
 * the thread to end.
 */
#include "platform/media/WebRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/media/AudioDecoder.h"
#include "platform/media/HttpDownload.h"

namespace cb {

// The mutex guards error, status and clip; the atomic flags can be read without it.
struct WebRequest::Impl {
    std::atomic<bool> sent{false};
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    std::string error;
    long status = 0;
    std::shared_ptr<AudioClip> clip;
    std::thread worker;

    void run(const std::string& url, HttpOptions options) {
        std::string why;
        long code = 0;
        std::shared_ptr<AudioClip> result;
        {
            HttpDownload download(url, options);
            // Wakes every 50 ms to look at cancel, and after an abort keeps waiting until the
            // download reports its end.
            while (!download.waitFor(std::chrono::milliseconds(50)))
                if (cancel) download.abort();
            const HttpResult& r = download.result();
            code = r.status;
            if (!r.ok) {
                why = r.error.empty() ? "download failed" : r.error;
            } else {
                std::string decodeError;
                // Sound data that decodes to zero frames counts as a failure.
                if (auto pcm = decodeAudioMemory(r.body, &decodeError); pcm && pcm->frameCount() > 0)
                    result = AudioClip::fromPcm(url, std::move(*pcm));
                else
                    why = "the downloaded data is not a sound" + (decodeError.empty() ? "" : ": " + decodeError);
            }
        }
        if (!result) result = AudioClip::failed(url, why);
        {
            std::lock_guard lock(mutex);
            error = why;
            status = code;
            clip = std::move(result);
            // Set after the results and under the lock, so whoever sees done finds them complete
            // and a waiter cannot miss the notification.
            done = true;
        }
        finished.notify_all();
    }
};

std::shared_ptr<WebRequest> WebRequest::GetAudioClip(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)), impl_(std::make_shared<Impl>()) {}

WebRequest::~WebRequest() {
    // Must come before the join, which would otherwise last as long as the download.
    impl_->cancel = true;
    if (impl_->worker.joinable()) impl_->worker.join();
}

WebRequest& WebRequest::SendWebRequest() {
    // A second start would assign over a running std::thread, which terminates the program.
    if (impl_->sent.exchange(true)) return *this;
    HttpOptions options;
    // The limits are copied here, so changing them after sending has no effect.
    options.maxBytes = maxBytes;
    options.connectTimeoutMs = connectTimeoutMs;
    options.totalTimeoutMs = totalTimeoutMs;
    impl_->worker = std::thread([impl = impl_, url = url_, options] { impl->run(url, options); });
    return *this;
}

bool WebRequest::isDone() const { return impl_->done; }

bool WebRequest::waitUntilDone(std::chrono::milliseconds bound) const {
    // A request never sent returns at once instead of using up the bound.
    if (!impl_->sent) return false;
    std::unique_lock lock(impl_->mutex);
    return impl_->finished.wait_for(lock, bound, [&] { return impl_->done.load(); });
}

std::string WebRequest::error() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->error;
}

long WebRequest::responseCode() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->status;
}

std::shared_ptr<AudioClip> WebRequest::audioClip() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->clip;
}

}  // namespace cb
