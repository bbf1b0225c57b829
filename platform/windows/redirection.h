// The handles the Windows host shows screens on and reads keys from:
// standard output and standard input, unless a test points them elsewhere.
#pragma once

#include <windows.h>

namespace platform::windows {

HANDLE screenOutput();
void useScreenOutput(HANDLE output);

// Takes the keys from `input` from now on, as from a fresh keyboard (the
// machine's keyboard is restarted by the caller).
void useKeyInput(HANDLE input);
HANDLE keyInput();

}  // namespace platform::windows
