/*
 * Forwards three fixed orientation choices to the global Screen setting, so a later call replaces
 * an earlier one.
 */
#include "shell/OrientationModify.h"

#include "platform/device/Screen.h"

namespace cb {

void OrientationModify::LandscapeLeft() { Screen::setOrientation(ScreenOrientation::LandscapeLeft); }

void OrientationModify::Portrait() { Screen::setOrientation(ScreenOrientation::Portrait); }

void OrientationModify::AutoRotation() { Screen::setOrientation(ScreenOrientation::AutoRotation); }

}  // namespace cb
