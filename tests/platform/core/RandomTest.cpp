#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/core/Random.h"

namespace cb {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::setSource(nullptr); }
};

TEST_F(RandomTest, RangeWithAFixedSource) {
    struct Case {
        int min, max;
        int drawn;  // what the source returns; unused when the range is empty
        int expected;
        bool asked;  // the source is asked only for a range with something in it
    };
    const Case cases[] = {
        {0, 10, 0, 0, true},     {0, 10, 9, 9, true},      // both ends of the range
        {0, 10, 10, 9, true},    {0, 10, 25, 9, true},     // the upper bound is excluded
        {0, 10, -1, 0, true},    {-5, -2, -9, -5, true},   // below the lower bound
        {-5, -2, -3, -3, true},  {7, 8, 7, 7, true},       // a range of one value
        {4, 4, 99, 4, false},    {9, 3, 99, 9, false},     // empty and inverted: the lower bound
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " drawn " + std::to_string(c.drawn));
        using Calls = std::vector<std::pair<int, int>>;
        Calls asked;
        Random::setSource([&](int lo, int hi) {
            asked.emplace_back(lo, hi);
            return c.drawn;
        });
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected);
        EXPECT_EQ(asked, (c.asked ? Calls{{c.min, c.max}} : Calls{}));
    }
}

TEST_F(RandomTest, TheGeneratorDrawsEveryValueOfTheRangeAndRepeatsForASeed) {
    Random::seed(7);
    std::set<int> seen;
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(-2, 3);
        seen.insert(v);
        first.push_back(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    Random::seed(7);
    std::vector<int> again;
    for (int i = 0; i < 200; ++i) again.push_back(Random::Range(-2, 3));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Random::Range(5, 6), 5);
    EXPECT_EQ(Random::Range(6, 5), 6);
}

}  // namespace
}  // namespace cb
