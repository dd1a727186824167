#pragma once
#include <string>

namespace cb {

enum class ScreenOrientation { LandscapeLeft, Portrait, AutoRotation };
enum class RuntimePlatform { Desktop, Android, IPhone };

// Screen and device state. The backend reports the size; scenes set the rest.
class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width() { return width_; }
    static int height() { return height_; }
    static ScreenOrientation orientation() { return orientation_; }
    static void setOrientation(ScreenOrientation o) { orientation_ = o; ++changes_; }
    static bool fullScreen() { return fullScreen_; }
    static void SetResolution(int w, int h, bool fullScreen);
    static int sleepTimeout() { return sleepTimeout_; }
    static void setSleepTimeout(int t) { sleepTimeout_ = t; }
    // Counts orientation and resolution requests so a backend can pick them up.
    static int changeCount() { return changes_; }
    // A resolution asked for by SetResolution, for the backend (0 = none).
    static int requestedWidth() { return requestedWidth_; }
    static int requestedHeight() { return requestedHeight_; }

    // Backend only.
    static void setSize(int w, int h) { width_ = w; height_ = h; }
    static void reset();

private:
    static inline int width_ = 1440, height_ = 900;
    static inline ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
    static inline bool fullScreen_ = false;
    static inline int sleepTimeout_ = SystemSetting;
    static inline int changes_ = 0;
    static inline int requestedWidth_ = 0, requestedHeight_ = 0;
};

// The main camera of the overlay canvas: world = screen pixels.
class Camera {
public:
    struct Point { float x, y, z; };
    static Point ScreenToWorldPoint(Point p) { return p; }
};

// Physics settings the scenes set; there is no physics engine behind them.
class Physics {
public:
    static inline bool queriesHitTriggers = true;
};

}  // namespace cb
