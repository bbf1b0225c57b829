// The Windows process: Ctrl-C and Ctrl-Break as the console delivers them.
#pragma once

#include <windows.h>

namespace platform::windows {

// Set while a Ctrl-C or Ctrl-Break is noted, so that a key wait wakes up
// to have it acted on.
HANDLE breakEvent();

}  // namespace platform::windows
