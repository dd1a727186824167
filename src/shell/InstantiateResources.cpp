/*
 * Makes and destroys a single copy, with IGammeObject as the guard: InstantiateObj refuses while
 * it is set, and DestroyObj clears it so that another copy can be made.
 */
#include "shell/InstantiateResources.h"

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace cb {

void InstantiateResources::InstantiateObj() {
    const std::string path = PrefAppPath + PrefAppName;
    if (IGammeObject) {
        Log::debug("You already Istantiate: " + path);
        return;
    }
    // A template given directly wins, and the path is then not tried. An empty PrefAppName skips
    // the loader and ends in the warning below.
    if (PrefAppGammeObject) {
        IGammeObject = PrefAppGammeObject->instantiate(parentObject.get());
    } else if (!PrefAppName.empty()) {
        if (auto templ = Resources::LoadTemplate(path)) IGammeObject = templ->instantiate(parentObject.get());
    }
    if (!IGammeObject) Log::debug("WARINING WE CAN'T ISTANTIATE: " + path);
}

void InstantiateResources::DestroyObj() {
    if (Element* copy = IGammeObject.get()) {
        copy->destroy();
        // Cleared here so that InstantiateObj can run again straight after this call.
        IGammeObject = nullptr;
        return;
    }
    Log::debug("You dont Istantiate: " + PrefAppPath + PrefAppName);
}

void InstantiateResources::writeState(Json& out) const {
    out["parentObject"] = parentObject ? Json(parentObject->path()) : Json();
    out["PrefAppGammeObject"] = PrefAppGammeObject ? Json(PrefAppGammeObject->path) : Json();
    out["PrefAppPath"] = PrefAppPath;
    out["PrefAppName"] = PrefAppName;
    out["IGammeObject"] = IGammeObject ? Json(IGammeObject->path()) : Json();
}

}  // namespace cb
