// The Linux answers of the POSIX back end: the calls only Linux has.
#include <sched.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdint>

#include "platform/posix/affinity.h"
#include "platform/posix/file_systems.h"

namespace platform::posix {
namespace {

// The kernel's magic numbers (linux/magic.h) of the file systems whose
// files are attributes and reports made at each read: sizes of 0 or 4096
// whatever they hold.
constexpr std::uint32_t kPseudoFileSystems[] = {
    0x00009fa0,  // proc
    0x62656572,  // sysfs
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x62656570,  // configfs
    0x73636673,  // securityfs
    0x0027e0eb,  // cgroup
    0x63677270,  // cgroup2
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0x42494e4d,  // binfmt_misc
    0x65735543,  // fusectl
};

}  // namespace

int affinityProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A host with more processors than a cpu_set_t holds fails the call; it
  // has more than enough for the counting workers anyway.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

bool onPseudoFileSystem(int fd) {
  struct statfs system {};
  if (fstatfs(fd, &system) != 0) return false;
  const auto type = static_cast<std::uint32_t>(system.f_type);
  return std::ranges::find(kPseudoFileSystems, type) != std::ranges::end(kPseudoFileSystems);
}

}  // namespace platform::posix
