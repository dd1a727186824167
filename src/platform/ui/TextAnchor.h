#pragma once

namespace cb {

// Where text sits in its rectangle, and where a layout group places its children.
// Rows are upper, middle, lower; columns left, center, right.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

const char* textAnchorName(TextAnchor a);
// 0 left, 0.5 center, 1 right.
inline float textAnchorHorizontal(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
// 0 upper, 0.5 middle, 1 lower (measured from the top).
inline float textAnchorVertical(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace cb
