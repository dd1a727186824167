/*
 * Sets landscape before it loads the main scene, so a scene that allowed rotation does not pass
 * that on.
 */
#include "shell/backtoMain.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "shell/OrientationModify.h"

namespace cb {

void backtoMain::load_Main_Scene() {
    Log::debug("Back to main.............");
    OrientationModify::LandscapeLeft();
    SceneManager::LoadScene(MainSeneName);
}

void backtoMain::writeState(Json& out) const { out["MainSeneName"] = MainSeneName; }

}  // namespace cb
