// The one write loop of the Windows host, for the screens and the
// script-facing standard streams alike.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform::windows {

// Writes all of `bytes` as they are ("\n" stays "\n"); false when it could not.
bool writeAll(HANDLE output, std::string_view bytes);

}  // namespace platform::windows
