#include "platform/backends/desktop/ParallelRows.h"

#include <algorithm>

#include "platform/core/Cores.h"

namespace cb {

namespace {

int bandStart(int rows, unsigned bands, unsigned index) { return int(int64_t(rows) * index / bands); }

}  // namespace

ParallelRows::ParallelRows(unsigned bands) {
    bands_ = std::clamp(bands ? bands : usableCores(), 1u, kMaxBands);
    for (unsigned i = 1; i < bands_; ++i) threads_.emplace_back([this, i] { helper(i); });
}

ParallelRows::~ParallelRows() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void ParallelRows::run(int rows, int64_t pixels, const std::function<void(int, int)>& job) {
    if (rows <= 0) return;
    if (bands_ == 1 || pixels < kMinPixels || rows < int(bands_)) {
        job(0, rows);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        rows_ = rows;
        pending_ = bands_ - 1;
        ++generation_;
    }
    wake_.notify_all();
    job(0, bandStart(rows, bands_, 1));
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
}

void ParallelRows::helper(unsigned index) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        const auto* job = job_;
        const int rows = rows_;
        lock.unlock();
        (*job)(bandStart(rows, bands_, index), bandStart(rows, bands_, index + 1));
        lock.lock();
        if (--pending_ == 0) done_.notify_one();
    }
}

}  // namespace cb
