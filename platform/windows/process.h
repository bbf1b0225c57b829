// The Windows process: Ctrl-C and Ctrl-Break as the console delivers them.
#pragma once

#include <windows.h>

namespace platform::windows {

// Set while a Ctrl-C or Ctrl-Break is noted, so that a key wait wakes up
// to have it acted on.
HANDLE breakEvent();

// Waits (a moment at most) for the thread a break came on to end: a
// process that ends while that thread is still being torn down can lose
// its exit code under wine.
constexpr DWORD kBreakThreadWaitMs = 1000;
void awaitBreakThread();

}  // namespace platform::windows
