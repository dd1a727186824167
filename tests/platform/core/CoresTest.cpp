/*
 * Checks that the usable core count follows the calling thread's affinity mask, by narrowing the
 * mask for a scope and restoring it afterwards.
 */
#include "platform/core/Cores.h"

#include <gtest/gtest.h>
#include <sched.h>


namespace cb {
namespace {

// Limits the calling thread to the first `n` cores of its mask for the test's length.
class AffinityLimit {
public:
    explicit AffinityLimit(int n) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        // Takes the lowest set cores: a mask of 2, 3, 5 with n = 2 gives 2, 3.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &fewer);
                ++taken;
            }
        ok_ = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
    }
    ~AffinityLimit() { sched_setaffinity(0, sizeof saved_, &saved_); }
    bool ok() const { return ok_; }

private:
    cpu_set_t saved_;
    bool ok_ = false;
};

TEST(CoresTest, CountsTheCoresOfTheAffinityMaskNotOfTheMachine) {
    {
        AffinityLimit one(1);
        ASSERT_TRUE(one.ok());
        EXPECT_EQ(usableCores(), 1u);
    }
    // Read after the inner scope has ended, so this is the restored mask.
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usableCores(), unsigned(CPU_COUNT(&all)));
    // A mask with a single core can't be narrowed to two.
    if (CPU_COUNT(&all) >= 2) {
        AffinityLimit two(2);
        ASSERT_TRUE(two.ok());
        EXPECT_EQ(usableCores(), 2u);
    }
}

}  // namespace
}  // namespace cb
