#pragma once

namespace cb {

// Screen orientation switches used by the scene loaders; no state of its own.
class OrientationModify {
public:
    static void LandscapeLeft();
    static void Portrait();
    static void AutoRotation();
};

}  // namespace cb
