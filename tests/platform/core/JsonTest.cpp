/*
 * Checks through the dumped text that lists become JSON arrays with order and value types kept.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cb;

namespace {

TEST(Json, ArrayOfKeepsTheListsOrderAndItsValuesKinds) {
    EXPECT_EQ(Json::arrayOf(std::vector<std::string>{"b", "a"}).dump(), R"(["b","a"])");
    EXPECT_EQ(Json::arrayOf(std::vector<int>{3, 1, 2}).dump(), "[3,1,2]");
    EXPECT_EQ(Json::arrayOf(std::vector<Vec2>{{1, 2}}).dump(), "[[1,2]]");
    // An empty list must still be an array, not null.
    const Json empty = Json::arrayOf(std::vector<std::string>{});
    EXPECT_TRUE(empty.isArray());
    EXPECT_EQ(empty.dump(), "[]");
}

}  // namespace
