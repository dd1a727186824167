#include "shell/ShellComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "shell/MouseOverDetector.h"
#include "shell/PointerOverDetector.h"

namespace cb {

// Their flags are state, switched by the pointer, so they take no settings.
void registerShellComponents(ComponentRegistry& registry) {
    registry.add<PointerOverDetector>("PointerOverDetector");
    registry.add<MouseOverDetector>("MouseOverDetector");
}

}  // namespace cb
