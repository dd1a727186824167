/*
 * Connects scene names to the functions that build them, and passes the component registry to the
 * subsystems that fill it. Registering builds no scene: each lambda waits until it is called with
 * a scene.
 */
#include "scenes/SceneRegistry.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "scenes/EBookScene.h"
#include "scenes/InterActiveScene.h"
#include "scenes/ShellScenes.h"
#include "shell/ShellComponents.h"
#include "tracing/TracingComponents.h"

namespace cb {

void registerAppComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerShellComponents(registry);
    registerTracingComponents(registry);
}

void registerAppScenes() {
    registerAppComponents();
    SceneManager::registerScene("IntroScene", [](Scene& s) { buildIntroScene(s); });
    SceneManager::registerScene("Main", [](Scene& s) { buildMainScene(s); });
    SceneManager::registerScene("YouTubeList", [](Scene& s) { buildYouTubeListScene(s); });
    SceneManager::registerScene("CatalogueDebug", [](Scene& s) { buildCatalogueDebugScene(s); });
    // Prefix entries pass a number on to the builder, so one registration serves a whole numbered
    // series of scenes.
    SceneManager::registerScenePrefix("InterActive", [](Scene& s, int n) { buildInterActiveScene(s, n); });
    SceneManager::registerScenePrefix("EBook", [](Scene& s, int n) { buildEBookScene(s, n); });
}

}  // namespace cb
