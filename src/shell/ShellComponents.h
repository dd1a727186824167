#pragma once

namespace cb {

class ComponentRegistry;

// Puts the shell components that templates may use (the pointer-over detectors) in the registry.
void registerShellComponents(ComponentRegistry& registry);

}  // namespace cb
