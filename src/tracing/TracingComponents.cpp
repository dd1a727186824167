/*
 * Registers TraceMe under its type name and exposes one field, MainCirlcelName; its progress
 * counters are not registered.
 */
#include "tracing/TracingComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "tracing/TraceMe.h"

namespace cb {

void registerTracingComponents(ComponentRegistry& registry) {
    registry.add<TraceMe>("TraceMe").field("MainCirlcelName", &TraceMe::MainCirlcelName);
}

}  // namespace cb
