// What a file's file system says of it, as the system beneath POSIX tells
// it: linux.cpp answers on Linux, posix_only.cpp on every other system.
#pragma once

namespace platform::posix {

// Whether the open file lives on a pseudo file system, one that makes its
// files' bytes as they are read (Linux's proc, sysfs, debugfs and the
// like), so that their sizes say nothing of their lengths. False where the
// system does not say.
bool onPseudoFileSystem(int fd);

}  // namespace platform::posix
