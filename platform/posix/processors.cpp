// The processors this process may run on, from the POSIX host: its
// affinity set where the system has one, else every online processor.
#include <unistd.h>

#include <algorithm>

#include "platform/host.h"
#include "platform/posix/affinity.h"

namespace platform {

int host::usableProcessorCount() {
  const int affinity = posix::affinityProcessorCount();
  if (affinity > 0) return affinity;
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace platform
