/*
 * Checks the log's bounded window of recent lines, limited by line count and by bytes. Lines keep
 * the number they were written under, so dropping old ones moves first() but never renumbers the
 * rest. The log is static, so the fixture clears it around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace cb {
namespace {

using Lines = std::vector<std::string>;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Log::clear();
    }
    void TearDown() override {
        // Tests shrink the window, and the limits would otherwise carry over to later tests.
        Log::setWindow(Log::kWindowLines, Log::kWindowBytes);
        Log::clear();
        Log::setStderr(true);
    }
    static void write(int from, int to) {
        for (int i = from; i < to; ++i) Log::debug("line " + std::to_string(i));
    }
};

TEST_F(LogTest, TheWindowKeepsTheRecentLinesNumberedFromTheStart) {
    Log::setWindow(3);
    write(0, 7);
    EXPECT_EQ(Log::count(), 7u);
    EXPECT_EQ(Log::first(), 4u);
    EXPECT_EQ(Log::lines(), (Lines{"line 4", "line 5", "line 6"}));
    EXPECT_EQ(Log::line(5), "line 5");
    EXPECT_EQ(Log::line(3), "") << "gone from the window";
    EXPECT_EQ(Log::line(7), "") << "not written yet";
    EXPECT_EQ(Log::since(5), (Lines{"line 5", "line 6"}));
    // A start older than the window is moved up to the oldest line kept.
    EXPECT_EQ(Log::since(0), (Lines{"line 4", "line 5", "line 6"}));
    EXPECT_TRUE(Log::since(7).empty());
    EXPECT_TRUE(Log::since(100).empty());

    Log::clear();
    EXPECT_EQ(Log::count(), 0u);
    EXPECT_EQ(Log::first(), 0u);
    write(0, 1);
    EXPECT_EQ(Log::line(0), "line 0");
}

TEST_F(LogTest, TheWindowHoldsABoundedAmountOfTextButAlwaysTheNewestLine) {
    Log::setWindow(100, 20);
    write(0, 4);  // six bytes each: three fit in twenty
    EXPECT_EQ(Log::lines(), (Lines{"line 1", "line 2", "line 3"}));
    const std::string big(50, 'x');
    Log::debug(big);
    // Fifty bytes exceed the limit alone, yet the newest line stays and all older ones go.
    EXPECT_EQ(Log::lines(), (Lines{big}));
    EXPECT_EQ(Log::first(), 4u);
    EXPECT_EQ(Log::line(4), big);
}

TEST_F(LogTest, AMillionLinesLeaveTheWindowAtItsSize) {
    for (int i = 0; i < 1000000; ++i) Log::debug("a line of the kind the app writes, number " + std::to_string(i));
    EXPECT_EQ(Log::count(), 1000000u);
    EXPECT_EQ(Log::lines().size(), Log::kWindowLines);
    EXPECT_EQ(Log::line(999999), "a line of the kind the app writes, number 999999");
    EXPECT_EQ(Log::first(), 1000000u - Log::kWindowLines);
}

TEST_F(LogTest, ShrinkingTheWindowDropsTheOldestAtOnce) {
    write(0, 5);
    Log::setWindow(2);
    EXPECT_EQ(Log::lines(), (Lines{"line 3", "line 4"}));
    Log::setWindow(0);
    // A window of zero lines is raised to one.
    EXPECT_EQ(Log::windowLines(), 1u);
    EXPECT_EQ(Log::lines(), (Lines{"line 4"}));
}

}  // namespace
}  // namespace cb
