// Puts the start-up text attribute back at every end of the program,
// through the runtime's exit chain.
#pragma once

#include <cstdint>

#include "platform/runtime.h"

namespace console {

extern std::uint8_t startAttribute;
extern platform::ExitProcedure previousExitProcedure;

// Start-up step: records the attribute and hooks into the exit chain.
void installExitRestore();

// The exit procedure: the attribute back, the chain passed on.
void restoreAttributeAtExit();

}  // namespace console
