#pragma once

namespace cb {

// Registers every scene builder of the app with the SceneManager.
void registerAppScenes();

}  // namespace cb
