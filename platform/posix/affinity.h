// The processors this process may run on, as the system beneath POSIX
// tells it: linux.cpp answers on Linux, posix_only.cpp on every other system.
#pragma once

namespace platform::posix {

// How many processors this process may run on, by its affinity set; 0
// when the system does not say.
int affinityProcessorCount();

}  // namespace platform::posix
