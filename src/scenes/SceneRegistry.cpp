#include "scenes/SceneRegistry.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "scenes/InterActiveScene.h"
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
    SceneManager::registerScenePrefix("InterActive", [](Scene& s, int n) { buildInterActiveScene(s, n); });
}

}  // namespace cb
