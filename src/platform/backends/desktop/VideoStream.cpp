/*
 * Decodes a video on a worker thread, a few frames ahead of the one last asked for. request()
 * moves the window of wanted frames and wakes the worker, which fills it frame by frame; take()
 * hands a finished picture over and waitFor() blocks until a frame is settled. The mutex guards
 * the state both sides change, while the decoder belongs to the worker alone.
 */
#include "platform/backends/desktop/VideoStream.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/media/VideoDecoder.h"

namespace cb {

// path and opener are set before the worker starts and do not change afterwards, so they are read
// without the lock.
struct VideoStream::Impl {
    std::string path;
    StreamOpener opener;
    mutable std::mutex mutex;
    std::condition_variable wake;   // the worker: new work or stop
    std::condition_variable ready;  // waiters: a frame arrived
    int64_t wanted = -1;
    int64_t frameCount = -1;  // known once opened
    // An empty vector marks a frame that take() has already handed out.
    std::map<int64_t, std::vector<uint8_t>> frames;
    int64_t failedFrame = -1;  // not retried until asked for another
    std::string error;
    int width = 0, height = 0;
    bool stop = false;
    std::thread worker;

    // Lock held: the first frame of the window [wanted, wanted + kAhead) not decoded yet.
    int64_t nextMissing() const {
        if (wanted < 0 || frameCount < 0) return -1;
        // With 10 wanted and 10 and 11 present this gives 12, if the window and the video reach
        // that far. A failed frame ends the search, so nothing behind it is decoded until the
        // request changes.
        for (int64_t f = wanted; f < wanted + kAhead && f < frameCount; ++f) {
            if (f == failedFrame) return -1;
            if (!frames.count(f)) return f;
        }
        return -1;
    }

    void run() {
        VideoDecoder decoder;
        std::string why;
        bool opened = opener ? decoder.open(opener, &why) : decoder.open(path, &why);
        {
            std::lock_guard lock(mutex);
            if (!opened) {
                error = why;
                // A count of 0 marks the failed opening and lets waitFor() end early.
                frameCount = 0;
            } else {
                VideoInfo info = decoder.info();
                frameCount = info.frameCount;
                width = info.width;
                height = info.height;
            }
        }
        ready.notify_all();
        if (!opened) return;
        std::vector<uint8_t> pixels;
        for (;;) {
            int64_t target;
            {
                std::unique_lock lock(mutex);
                // The condition is tested before sleeping, so a request made during opening is not
                // missed.
                wake.wait(lock, [&] { return stop || nextMissing() >= 0; });
                if (stop) return;
                target = nextMissing();
            }
            // Decoding runs without the lock, so request() and take() need not wait for it.
            bool ok = decoder.decodeFrame(target, pixels);
            {
                std::lock_guard lock(mutex);
                if (ok) {
                    // The wanted frame may have moved on while decoding; keep only what is still useful.
                    if (target >= wanted && target < wanted + kAhead) frames[target] = std::move(pixels);
                } else {
                    failedFrame = target;
                    error = decoder.lastError();
                }
            }
            pixels.clear();
            ready.notify_all();
        }
    }
};

VideoStream::VideoStream(std::string path, StreamOpener opener) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->opener = std::move(opener);
    // Started last, when path and opener are in place. The raw pointer stays valid because the
    // destructor joins the worker before impl_ goes.
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

VideoStream::~VideoStream() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
    }
    impl_->wake.notify_all();
    impl_->worker.join();
}

const std::string& VideoStream::path() const { return impl_->path; }

void VideoStream::request(int64_t frame) {
    if (frame < 0) return;
    {
        std::lock_guard lock(impl_->mutex);
        Impl& d = *impl_;
        if (d.wanted == frame) return;
        d.wanted = frame;
        if (d.failedFrame != frame) d.failedFrame = -1;
        // Keeps at most kAhead entries. A frame that has left the window is decoded again if it is
        // asked for later.
        std::erase_if(d.frames, [&](const auto& f) { return f.first < frame || f.first >= frame + kAhead; });
    }
    impl_->wake.notify_all();
}

bool VideoStream::take(int64_t frame, std::vector<uint8_t>& rgba, int* width, int* height) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->frames.find(frame);
    if (it == impl_->frames.end() || it->second.empty()) return false;
    // An emptied entry stays so the worker does not decode the frame again.
    rgba = std::move(it->second);
    it->second.clear();
    if (width) *width = impl_->width;
    if (height) *height = impl_->height;
    return true;
}

// Does not request anything itself: a frame outside the window waits until the timeout. It also
// ends for a failed frame or one past the end, and then returns false.
bool VideoStream::waitFor(int64_t frame, std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    Impl& d = *impl_;
    d.ready.wait_for(lock, timeout, [&] {
        return d.frames.count(frame) || d.failedFrame == frame || d.frameCount == 0 ||
               (d.frameCount > 0 && frame >= d.frameCount);
    });
    auto it = d.frames.find(frame);
    return it != d.frames.end() && !it->second.empty();
}

// Returns a copy, since the worker may replace the string at any time.
std::string VideoStream::error() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->error;
}

}  // namespace cb
