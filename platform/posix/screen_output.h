// The one write loop for everything shown: terminal sequences, headless
// screens and the report after the last screen.
#pragma once

#include <string_view>

namespace platform::posix {

// Writes all of `text` to the screen output; false when it could not (a
// closed pipe, a vanished terminal).
bool writeScreenOutput(std::string_view text);

}  // namespace platform::posix
