#pragma once

namespace cb {

class ComponentRegistry;

// Puts the UI components that templates may use (Image, Text, Button, RawImage) and their
// settings in the registry.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace cb
