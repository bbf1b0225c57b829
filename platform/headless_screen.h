// The text form of the video buffer that a headless run writes out.
#pragma once

#include <string>

namespace platform {

// 25 lines of the row's 80 cells as UTF-8 (code 0 as a space), trailing
// spaces removed, each ended by "\n", then a line of one form feed.
std::string headlessScreenText();

}  // namespace platform
