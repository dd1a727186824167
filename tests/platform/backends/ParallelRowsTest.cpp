#include "platform/backends/desktop/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace cb {
namespace {

// Every row is done exactly once, in bands that do not overlap, whatever the split.
TEST(ParallelRowsTest, EveryRowIsDoneOnceInBands) {
    struct Case {
        unsigned threads;
        int rows;
        int64_t pixels;
    };
    const Case cases[] = {{1, 1080, 1920 * 1080}, {2, 1080, 1920 * 1080}, {4, 7, 1 << 20},
                          {3, 2, 1 << 20},        {4, 1, 1 << 20},         {2, 500, 100}};
    for (const Case& c : cases) {
        ParallelRows rows(c.threads);
        for (int round = 0; round < 3; ++round) {
            std::vector<std::atomic<int>> done(size_t(c.rows));
            std::atomic<int> calls{0};
            rows.run(c.rows, c.pixels, [&](int y0, int y1) {
                ASSERT_LT(y0, y1);
                ++calls;
                for (int y = y0; y < y1; ++y) ++done[size_t(y)];
            });
            for (int y = 0; y < c.rows; ++y)
                ASSERT_EQ(done[size_t(y)].load(), 1) << c.threads << " threads, " << c.rows << " rows, row " << y;
            if (c.threads == 1 || c.pixels < ParallelRows::kMinPixels || c.rows < 2)
                EXPECT_EQ(calls.load(), 1) << "a small job is one call";
            else
                EXPECT_GT(calls.load(), 1) << "a large job is split";
        }
    }
}

// A small job runs on the calling thread; a large one may use others, and returns only when
// all of it is done.
TEST(ParallelRowsTest, SmallJobsStayOnTheCallerAndLargeOnesFinishBeforeReturning) {
    ParallelRows rows(2);
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    rows.run(10, ParallelRows::kMinPixels - 1, [&](int, int) { elsewhere = std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);

    std::mutex m;
    long sum = 0;
    rows.run(4000, 1 << 24, [&](int y0, int y1) {
        long part = 0;
        for (int y = y0; y < y1; ++y) part += y;
        std::lock_guard<std::mutex> lock(m);
        sum += part;
    });
    EXPECT_EQ(sum, 4000L * 3999 / 2);
}

}  // namespace
}  // namespace cb
