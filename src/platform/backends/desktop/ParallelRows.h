#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cb {

// Splits the rows of a per-pixel job (a blend, a copy, a stretch) between the cores the
// process may use, so that a frame with a large new picture is not held up by one core.
// The rows are cut into bands that the calling thread and helpers (started once, parked
// between jobs) take one at a time. Small jobs run on the caller alone: waking a helper costs
// more than they do.
class ParallelRows {
public:
    // threads = 0: one per usable core, at most kMaxThreads (the caller counts as one).
    explicit ParallelRows(unsigned threads = 0);
    ~ParallelRows();
    ParallelRows(const ParallelRows&) = delete;
    ParallelRows& operator=(const ParallelRows&) = delete;

    static constexpr unsigned kMaxThreads = 4;
    static constexpr unsigned kBandsPerThread = 4;
    // Jobs of fewer pixels than this run on the caller.
    static constexpr int64_t kMinPixels = 128 * 1024;

    // Runs work(y0, y1) over the rows [0, rows) of a job of `pixels` pixels in all and returns
    // when every band is done. Bands are consecutive and cover every row once.
    void run(int rows, int64_t pixels, const std::function<void(int, int)>& work);
    // Wakes the helpers ahead of a frame's jobs, so that the first of them finds them awake.
    void prepare();
    // How long a helper stays awake after a job or a prepare() before it sleeps.
    static constexpr std::chrono::microseconds kAwake{1500};

    unsigned threads() const { return threads_; }

private:
    struct Job {
        const std::function<void(int, int)>* work = nullptr;
        int rows = 0, bands = 0;
        std::atomic<int> next{0}, left{0};
    };
    bool doBand(Job& job);
    void helper();

    unsigned threads_ = 1;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_, idle_;
    Job* job_ = nullptr;
    std::atomic<uint64_t> generation_{0};
    unsigned using_ = 0;  // helpers inside the current job
    bool stop_ = false;
};

}  // namespace cb
