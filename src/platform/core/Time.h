#pragma once
#include <cstdint>

namespace cb {

// Frame clock. The engine advances it once per frame; everything else reads it.
class Time {
public:
    static int64_t frameCount() { return frameCount_; }
    static float deltaTime() { return float(unscaledDelta_ * timeScale_); }
    static float unscaledDeltaTime() { return float(unscaledDelta_); }
    // Scaled time since the engine started.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return float(timeScale_); }
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    // Engine only.
    static void advance(double unscaledDelta) {
        ++frameCount_;
        unscaledDelta_ = unscaledDelta;
        unscaledTime_ += unscaledDelta;
        time_ += unscaledDelta * timeScale_;
    }
    static void reset() {
        frameCount_ = 0;
        unscaledDelta_ = 0;
        time_ = unscaledTime_ = 0;
        timeScale_ = 1;
    }

private:
    static inline int64_t frameCount_ = 0;
    static inline double unscaledDelta_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline double timeScale_ = 1;
};

}  // namespace cb
