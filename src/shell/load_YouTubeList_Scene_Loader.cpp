/*
 * Sets landscape left and then loads the scene named by MainSeneName, whatever orientation the
 * calling scene had chosen.
 */
#include "shell/load_YouTubeList_Scene_Loader.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "shell/OrientationModify.h"

namespace cb {

void load_YouTubeList_Scene_Loader::load_YouTubeList_Scene() {
    Log::debug("YouTubeList.............");
    OrientationModify::LandscapeLeft();
    SceneManager::LoadScene(MainSeneName);
}

void load_YouTubeList_Scene_Loader::writeState(Json& out) const { out["MainSeneName"] = MainSeneName; }

}  // namespace cb
