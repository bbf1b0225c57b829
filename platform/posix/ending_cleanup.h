// What an ending signal undoes of the script front's work before the
// process ends: a new file not yet named is removed, and the bytes that
// erase a status line go to standard error.
#pragma once

#include <string_view>

namespace platform::posix {

// The file at `path` is removed should a signal end the process, until
// the next call; an empty path: none is.
void removeOnEnding(std::string_view path);

}  // namespace platform::posix
