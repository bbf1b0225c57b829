// The Linux answers of the POSIX back end: the calls only Linux has.
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/posix/affinity.h"
#include "platform/posix/file_systems.h"
#include "platform/posix/page_cache.h"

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

// cachestat(2), Linux 6.5 and later, which the C library does not wrap
// yet: the same number on every architecture this builds for.
constexpr long kCachestatCall = 451;
struct CachestatRange {
  std::uint64_t offset;
  std::uint64_t length;
};
struct Cachestat {
  std::uint64_t cached;
  std::uint64_t dirty;
  std::uint64_t writeback;
  std::uint64_t evicted;
  std::uint64_t recentlyEvicted;
};

}  // namespace

// Asked of the cache itself, which takes no lock that readers wait on;
// mincore would need a mapping of its own each time, and mapping and
// unmapping wait on each other across threads: with it the first read of
// a 4 GiB sparse file took longer than cat. A kernel without cachestat
// has every file read as one that is cached.
bool inPageCache(int fd, std::int64_t offset, std::int64_t bytes) {
  static const std::int64_t page = sysconf(_SC_PAGESIZE);
  if (bytes <= 0 || page <= 0) return true;
  const std::int64_t start = offset / page * page;
  const std::int64_t length = offset + bytes - start;
  CachestatRange range{static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(length)};
  Cachestat pages{};
  if (syscall(kCachestatCall, fd, &range, &pages, 0) != 0) return true;
  return static_cast<std::int64_t>(pages.cached) >= (length + page - 1) / page;
}

void adviseSequential(int fd) { posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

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
