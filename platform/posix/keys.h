// What the terminal back end asks of the key input besides its bytes.
#pragma once

namespace platform::posix {

// Moves the keys typed ahead on a terminal key input into the program's own
// buffer, so they stay the program's, in order, while the shell has the
// terminal.
void keepTypedAheadKeys();

}  // namespace platform::posix
