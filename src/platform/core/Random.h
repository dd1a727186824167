#pragma once
#include <cstdint>
#include <functional>

namespace cb {

// Uniform random integers. Tests may seed it or replace the source with a scripted one.
class Random {
public:
    // Lower bound inclusive, upper bound exclusive; returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    static void seed(uint32_t s);
    // A replacement source (nullptr restores the generator). Its result is clamped into range.
    static void setSource(std::function<int(int, int)> source);
};

}  // namespace cb
