// The text form of the screen that a headless run writes out, the same
// bytes on every host.
#pragma once

#include <string>

#include "platform/rules/screen_image.h"

namespace platform {

// 25 lines of the row's 80 cells as UTF-8 (code 0 as a space), trailing
// spaces removed, each ended by "\n", then a line of one form feed.
std::string headlessScreenText(const ScreenImage& screen);

}  // namespace platform
