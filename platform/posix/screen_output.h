// The one write loop for everything written: terminal sequences, headless
// screens, the report after the last screen, and the script-facing output.
#pragma once

#include <string_view>

namespace platform::posix {

// Writes all of `text` to the screen output; false when it could not (a
// closed pipe, a vanished terminal).
bool writeScreenOutput(std::string_view text);

// Writes all of `text` to descriptor `fd`; false when it could not.
bool writeAll(int fd, std::string_view text);

}  // namespace platform::posix
