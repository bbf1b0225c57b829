// What Ctrl-C, Ctrl-Break or closing the console undoes of the script
// front's work before the process ends: a new file not yet named is
// removed, and the bytes that erase a status line go to standard error.
#pragma once

#include <string_view>

namespace platform::windows {

// The file at `path` (UTF-8) is removed should the console end the
// process, until the next call; an empty path: none is.
void removeOnEnding(std::string_view path);

}  // namespace platform::windows
