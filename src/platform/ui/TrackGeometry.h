#pragma once
#include <optional>

#include "platform/core/Math.h"

namespace cb {

class Element;

// Slider and Scrollbar share this mapping between a handle's place on its track and a value
// 0..1. A slider's handle is a point (size 0); a scroll bar's covers a fraction of the track.
struct TrackAxis {
    int axis = 0;           // 0 x, 1 y
    bool reversed = false;  // the value grows against the axis
};

// Both controls' Direction enums have these four values.
template <class Direction>
TrackAxis trackAxisOf(Direction d) {
    return {(d == Direction::LeftToRight || d == Direction::RightToLeft) ? 0 : 1,
            d == Direction::RightToLeft || d == Direction::TopToBottom};
}

template <class Direction>
const char* trackDirectionName(Direction d) {
    static const char* const names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return names[int(d)];
}

// Anchors the handle to cover `size` of the track at `value`.
void placeTrackHandle(Element& handle, float value, float size, TrackAxis t);

// How far from the handle's middle, along the axis, a press at screenPoint landed; nullopt
// when it missed the handle.
std::optional<float> handleGrabOffset(const Element* handle, Vec2 screenPoint, int axis);

// The value that brings the handle's grab point under screenPoint; nullopt when the track
// cannot map the point or leaves the handle no room to move.
std::optional<float> trackValueAt(const Element& track, Vec2 screenPoint, float grabOffset, float handleSize,
                                  TrackAxis t);

}  // namespace cb
