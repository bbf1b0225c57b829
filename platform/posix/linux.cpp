// The Linux answers of the POSIX back end: the calls only Linux has.
#include <sched.h>

#include "platform/posix/affinity.h"

namespace platform::posix {

int affinityProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A host with more processors than a cpu_set_t holds fails the call; it
  // has more than enough for the counting workers anyway.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

}  // namespace platform::posix
