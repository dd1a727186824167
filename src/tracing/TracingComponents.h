#pragma once

namespace cb {

class ComponentRegistry;

// Puts the tracing components that templates may use (TraceMe) in the registry.
void registerTracingComponents(ComponentRegistry& registry);

}  // namespace cb
