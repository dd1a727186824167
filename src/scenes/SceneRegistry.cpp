#include "scenes/SceneRegistry.h"

#include "platform/scene/SceneManager.h"
#include "scenes/InterActiveScene.h"
#include "scenes/ShellScenes.h"

namespace cb {

void registerAppScenes() {
    SceneManager::registerScene("IntroScene", [](Scene& s) { buildIntroScene(s); });
    SceneManager::registerScene("Main", [](Scene& s) { buildMainScene(s); });
    SceneManager::registerScene("YouTubeList", [](Scene& s) { buildYouTubeListScene(s); });
    SceneManager::registerScene("CatalogueDebug", [](Scene& s) { buildCatalogueDebugScene(s); });
    SceneManager::registerScenePrefix("InterActive", [](Scene& s, int n) { buildInterActiveScene(s, n); });
}

}  // namespace cb
