// The POSIX process: the signals the program takes over. Every sigaction
// of the host is here.
#pragma once

namespace platform::posix {

// Every signal that would end the process restores the terminal first
// (async-signal-safe), then ends it with the signal's usual status.
void restoreTerminalOnEndingSignals();

// SIGWINCH is noted; takeResize says whether one came since the last call.
void watchResize();
bool takeResize();

}  // namespace platform::posix
