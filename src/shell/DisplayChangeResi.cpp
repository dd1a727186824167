/*
 * Applies width and hieght as a full-screen resolution at start, and writes both out as state.
 */
#include "shell/DisplayChangeResi.h"

#include "platform/core/Log.h"
#include "platform/device/Screen.h"

namespace cb {

void DisplayChangeResi::Start() {
    Screen::SetResolution(width, hieght, true);
    Log::debug("Ris Changed");
}

void DisplayChangeResi::writeState(Json& out) const {
    out["width"] = width;
    out["hieght"] = hieght;
}

}  // namespace cb
