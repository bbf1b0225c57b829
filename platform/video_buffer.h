// The PC's video buffer: the 80x25 cells and the cursor. The console
// writes it; the runtime shows it as the last screen, whichever way the
// program ends.
#pragma once

#include "platform/rules/screen_image.h"

namespace platform {

extern ScreenImage videoBuffer;

}  // namespace platform
