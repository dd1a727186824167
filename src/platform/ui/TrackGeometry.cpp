/*
 * Converts between a 0..1 value and a handle's place on its track, in both directions.
 * placeTrackHandle writes the anchors, and trackValueAt undoes that mapping for a pointer
 * position, taking the offset that handleGrabOffset measures.
 */
#include "platform/ui/TrackGeometry.h"

#include "platform/ui/UiGeometry.h"

namespace cb {

void placeTrackHandle(Element& handle, float value, float size, TrackAxis t) {
    // The handle travels only over the part of the track it does not cover: value 0.5 with size
    // 0.2 gives 0.4, so its anchors span 0.4 to 0.6.
    float movement = value * (1 - size);
    Vec2 amin{0, 0}, amax{1, 1};
    if (t.reversed) {
        axisRef(amin, t.axis) = 1 - movement - size;
        axisRef(amax, t.axis) = 1 - movement;
    } else {
        axisRef(amin, t.axis) = movement;
        axisRef(amax, t.axis) = movement + size;
    }
    handle.anchorMin = amin;
    handle.anchorMax = amax;
}

std::optional<float> handleGrabOffset(const Element* handle, Vec2 screenPoint, int axis) {
    Vec2 local;
    if (!handle || !handle->containsScreenPoint(screenPoint) || !screenToLocal(*handle, screenPoint, local))
        return std::nullopt;
    return axisOf(local - handle->localRect().center(), axis);
}

std::optional<float> trackValueAt(const Element& track, Vec2 screenPoint, float grabOffset, float handleSize,
                                  TrackAxis t) {
    Vec2 local;
    if (!screenToLocal(track, screenPoint, local)) return std::nullopt;
    Rect r = track.localRect();
    float length = axisOf(r.size(), t.axis);
    float remaining = length * (1 - handleSize);
    if (remaining <= 0) return std::nullopt;
    // Where the handle's leading edge would be with the grab point under the pointer.
    float corner = axisOf(local - r.min(), t.axis) - grabOffset - length * handleSize / 2;
    // On a track 100 long with handle size 0.2, remaining is 80; a point 50 along it with no grab
    // offset gives corner 40 and value 0.5.
    float v = clamp01(corner / remaining);
    return t.reversed ? 1 - v : v;
}

}  // namespace cb
