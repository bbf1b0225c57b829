// What the page cache holds of a file and how far ahead it reads, as the
// system beneath POSIX tells it: linux.cpp answers on Linux,
// posix_only.cpp on every other system.
#pragma once

#include <cstdint>

namespace platform::posix {

// Whether every page of bytes [offset, offset + bytes) of the open file is
// in the page cache; true where the system does not say.
bool inPageCache(int fd, std::int64_t offset, std::int64_t bytes);

// The file is read in order from here on, so its read-ahead may go further.
void adviseSequential(int fd);

}  // namespace platform::posix
