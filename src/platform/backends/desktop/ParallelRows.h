#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cb {

// Splits the rows of a per-pixel job (a blend, a copy, a stretch) between the cores the
// process may use, so that a frame with a large new picture is not held up by one core.
// The calling thread takes the first band; helpers, started once and parked between jobs,
// take the others. Small jobs run on the caller alone: waking a helper costs more than they do.
class ParallelRows {
public:
    // bands = 0: one per usable core, at most kMaxBands.
    explicit ParallelRows(unsigned bands = 0);
    ~ParallelRows();
    ParallelRows(const ParallelRows&) = delete;
    ParallelRows& operator=(const ParallelRows&) = delete;

    static constexpr unsigned kMaxBands = 4;
    // Jobs of fewer pixels than this run on the caller.
    static constexpr int64_t kMinPixels = 128 * 1024;

    // Runs job(y0, y1) over the rows [0, rows) of a job of `pixels` pixels in all and returns
    // when every band is done. Bands are consecutive and cover every row once.
    void run(int rows, int64_t pixels, const std::function<void(int, int)>& job);

    unsigned bands() const { return bands_; }

private:
    void helper(unsigned index);

    unsigned bands_ = 1;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* job_ = nullptr;
    int rows_ = 0;
    uint64_t generation_ = 0;
    unsigned pending_ = 0;
    bool stop_ = false;
};

}  // namespace cb
