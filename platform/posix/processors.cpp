// The processors of this process's affinity set, from the POSIX host.
#include <sched.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host.h"

namespace platform {

int host::usableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A host with more processors than a cpu_set_t holds fails the call; it
  // has more than enough for the counting workers anyway.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace platform
