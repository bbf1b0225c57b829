// A walk's directory handle on a POSIX host: the directory stream that
// lists it, whose descriptor opens its entries.
#pragma once

#include <dirent.h>

#include "platform/host.h"

namespace platform::posix {

inline DIR* streamOfDirectory(host::DirectoryHandle directory) { return reinterpret_cast<DIR*>(directory); }
inline int descriptorOfDirectory(host::DirectoryHandle directory) { return dirfd(streamOfDirectory(directory)); }

}  // namespace platform::posix
