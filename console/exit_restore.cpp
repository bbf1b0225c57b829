// The exit-time attribute restore.
#include "console/exit_restore.h"

#include "platform/pc_console.h"

namespace console {

// Links one handler into the exit chain. Installing saves the current attribute and the earlier
// handler before replacing it, and the handler puts both back when it runs.
std::uint8_t startAttribute = 0;
platform::ExitProcedure previousExitProcedure = nullptr;

void installExitRestore() {
  startAttribute = platform::textAttribute;
  previousExitProcedure = platform::exitProcedure;
  platform::exitProcedure = restoreAttributeAtExit;
}

void restoreAttributeAtExit() {
  platform::textAttribute = startAttribute;
  platform::exitProcedure = previousExitProcedure;
}

}  // namespace console
