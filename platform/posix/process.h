// The POSIX process: the signals the program takes over. Every sigaction
// of the host is here.
#pragma once

namespace platform::posix {

// Every signal whose default action ends the process calls `restore`
// first (it must be async-signal-safe), then ends the process with the
// signal's usual status.
using SignalSafeRestore = void (*)();
void restoreOnEndingSignals(SignalSafeRestore restore);

// Readable once a noted signal (Ctrl-Break, resize, stop, continue) came,
// until takeSignalWake empties it: a key wait watches it beside its input.
// -1 before start-up.
int signalWakeDescriptor();
bool takeSignalWake();

// SIGWINCH is noted; takeResize says whether one came since the last call.
void watchResize();
bool takeResize();

// Ctrl-Z (SIGTSTP) and fg (SIGCONT) are noted from now on, and wake a key
// wait; each take says whether one came since the last call.
void watchJobControl();
bool takeStopRequest();
bool takeContinued();

// Stops the process as Ctrl-Z does by default; returns once it is
// continued (at once when the shell has no job control to continue it).
void stopProcess();

}  // namespace platform::posix
