#pragma once
#include "platform/core/Math.h"

namespace cb {

// Escape is the device's back key; the others are the keyboard keys of presenting.
enum class KeyCode { Escape, RightArrow, LeftArrow, PageDown, PageUp, Space, F11, Control };

// The bit of a key in InputState::keys (Escape has its own flag, `back`).
constexpr unsigned keyBit(KeyCode k) { return 1u << unsigned(k); }

// What the devices report for one frame.
struct InputState {
    bool down = false;
    Vec2 position{0, 0};
    // The position is known: a mouse once it has been seen, a touch screen only while touched.
    bool tracked = true;
    bool back = false;
    float wheel = 0;
    // Keys held, by keyBit (Escape is `back`).
    unsigned keys = 0;
};

// Primary pointer, back key and keys, as sampled at the start of the frame.
class Input {
public:
    // Primary pointer (button 0 / first touch).
    static bool GetMouseButtonDown(int button) { return button == 0 && cur_.down && !prev_.down; }
    static bool GetMouseButtonUp(int button) { return button == 0 && !cur_.down && prev_.down; }
    static bool GetMouseButton(int button) { return button == 0 && cur_.down; }
    // Screen pixels, origin bottom-left.
    static Vec2 mousePosition() { return cur_.position; }
    // "Mouse X": the pointer's horizontal movement since the last frame, in reference pixels x 0.1;
    // 0 in the first frame its position is known again (the first frame, a touch that begins).
    static float GetAxis(const char* axis);
    static bool GetKey(KeyCode k) { return held(cur_, k); }
    static bool GetKeyDown(KeyCode k) { return held(cur_, k) && !held(prev_, k); }
    // Wheel movement this frame (positive = up).
    static float wheelDelta() { return cur_.wheel; }

    // Backend: what the devices say now. Call beginFrame once per frame first.
    using State = InputState;
    static void beginFrame(const State& now);
    static const State& current() { return cur_; }
    static void reset() {
        cur_ = prev_ = State{};
        mouseX_ = 0;
        known_ = false;
    }

private:
    static bool held(const State& s, KeyCode k) { return k == KeyCode::Escape ? s.back : (s.keys & keyBit(k)) != 0; }
    static inline State cur_{}, prev_{};
    static inline float mouseX_ = 0;
    // The position of the frame before was known.
    static inline bool known_ = false;
};

}  // namespace cb
