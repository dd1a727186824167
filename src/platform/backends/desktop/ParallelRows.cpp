#include "platform/backends/desktop/ParallelRows.h"

#include <algorithm>

#include "platform/core/Cores.h"

namespace cb {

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
        ++generation_;
    }
    wake_.notify_all();
    // Bands go to whoever is free first, this thread too: a helper the system has not run yet
    // leaves its share to us instead of holding the frame up.
    while (doBand(job)) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return job.left.load() == 0; });
    job_ = nullptr;
    // Helpers still inside doBand for this job found no band; wait until they have let go of it.
    idle_.wait(lock, [&] { return using_ == 0; });
}

void ParallelRows::helper() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (generation_ != seen && job_); });
        if (stop_) return;
        seen = generation_;
        Job* job = job_;
        ++using_;
        lock.unlock();
        while (doBand(*job)) {
        }
        lock.lock();
        if (--using_ == 0) idle_.notify_all();
    }
}

}  // namespace cb
