#pragma once

namespace cb {

// Registers every scene builder of the app with the SceneManager (and the components, below).
void registerAppScenes();

// Puts every subsystem's template components in the engine's component registry; safe to
// call more than once.
void registerAppComponents();

}  // namespace cb
