// The answers of the POSIX back end on systems other than Linux, where
// POSIX alone is assumed.
#include "platform/posix/affinity.h"
#include "platform/posix/file_systems.h"
#include "platform/posix/page_cache.h"

namespace platform::posix {

// POSIX has no affinity set to ask; the online processors stand for it.
int affinityProcessorCount() { return 0; }

// POSIX names no file system types: every file's size is taken at its word.
bool onPseudoFileSystem(int) { return false; }

// POSIX cannot tell what the cache holds, nor has every system its advice:
// every file is read as one that is cached.
bool inPageCache(int, std::int64_t, std::int64_t) { return true; }
void adviseSequential(int) {}

}  // namespace platform::posix
