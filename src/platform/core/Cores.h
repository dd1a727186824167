#pragma once

namespace cb {

// The cores this process may run on: its affinity mask (taskset, a container's CPU set), not
// every core of the machine. At least 1.
unsigned usableCores();

}  // namespace cb
