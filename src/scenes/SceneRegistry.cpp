#include "scenes/SceneRegistry.h"

#include "platform/scene/SceneManager.h"
#include "scenes/EBookScene.h"
#include "scenes/InterActiveScene.h"

namespace cb {

void registerAppScenes() {
    SceneManager::registerScenePrefix("InterActive", [](Scene& s, int n) { buildInterActiveScene(s, n); });
    SceneManager::registerScenePrefix("EBook", [](Scene& s, int n) { buildEBookScene(s, n); });
}

}  // namespace cb
