/*
 * Sets the global sleep timeout to never at start and reports it as state.
 */
#include "shell/ScreenDim.h"

#include "platform/device/Screen.h"

namespace cb {

void ScreenDim::Start() { Screen::setSleepTimeout(Screen::NeverSleep); }

void ScreenDim::writeState(Json& out) const { out["sleepTimeout"] = Screen::sleepTimeout(); }

}  // namespace cb
