#include "platform/backends/desktop/ParallelRows.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Cores.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cb {

namespace {

void pause() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

ParallelRows::ParallelRows(unsigned threads) {
    threads_ = std::clamp(threads ? threads : usableCores(), 1u, kMaxThreads);
    for (unsigned i = 1; i < threads_; ++i) helpers_.emplace_back([this] { helper(); });
}

ParallelRows::~ParallelRows() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : helpers_) t.join();
}

bool ParallelRows::doBand(Job& job) {
    const int band = job.next.fetch_add(1);
    if (band >= job.bands) return false;
    const int y0 = int(int64_t(job.rows) * band / job.bands), y1 = int(int64_t(job.rows) * (band + 1) / job.bands);
    (*job.work)(y0, y1);
    if (job.left.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();
    }
    return true;
}

void ParallelRows::prepare() {
    if (threads_ == 1) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation_.fetch_add(1);
    }
    wake_.notify_all();
}

void ParallelRows::run(int rows, int64_t pixels, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    if (threads_ == 1 || pixels < kMinPixels || rows < 2) {
        work(0, rows);
        return;
    }
    Job job;
    job.work = &work;
    job.rows = rows;
    job.bands = std::min(rows, int(threads_ * kBandsPerThread));
    job.left = job.bands;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        generation_.fetch_add(1);
    }
    wake_.notify_all();
    // Bands go to whoever is free first, this thread too: a helper the system has not run yet
    // leaves its share to us instead of holding the frame up.
    while (doBand(job)) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return job.left.load() == 0; });
    job_ = nullptr;
    // Helpers that came in late found no band; wait until they have let go of the job.
    idle_.wait(lock, [&] { return using_ == 0; });
}

void ParallelRows::helper() {
#if defined(__linux__)
    // Spare processor time only: woken on the drawing thread's own core, a helper of normal
    // priority would push the drawing thread aside rather than work beside it.
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
#endif
    uint64_t seen = generation_.load();
    for (;;) {
        // A frame's jobs come one after another: waiting awake a moment for the next one
        // saves the time a sleeping thread takes to wake.
        const auto until = std::chrono::steady_clock::now() + kAwake;
        while (generation_.load() == seen && std::chrono::steady_clock::now() < until) pause();
        std::unique_lock<std::mutex> lock(mutex_);
        if (generation_.load() == seen) wake_.wait(lock, [&] { return stop_ || generation_.load() != seen; });
        if (stop_) return;
        seen = generation_.load();
        Job* job = job_;
        if (!job) continue;  // woken ahead of a frame, or the job is done already
        ++using_;
        lock.unlock();
        while (doBand(*job)) {
        }
        lock.lock();
        if (--using_ == 0) idle_.notify_all();
    }
}

}  // namespace cb
