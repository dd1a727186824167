/*
 * Draws integers from a replaceable source if one is set, otherwise from one shared generator that
 * starts from a random seed; nothing here locks them.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <random>

namespace cb {
namespace {
std::mt19937& generator() {
    static std::mt19937 g(std::random_device{}());
    return g;
}
std::function<int(int, int)>& source() {
    static std::function<int(int, int)> s;
    return s;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    if (source()) return std::clamp(source()(minInclusive, maxExclusive), minInclusive, maxExclusive - 1);
    // This distribution includes both ends, hence the minus one.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

void Random::seed(uint32_t s) { generator().seed(s); }

void Random::setSource(std::function<int(int, int)> s) { source() = std::move(s); }

}  // namespace cb
