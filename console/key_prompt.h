// A prompt that waits for one key and wipes itself.
#pragma once

#include <cstdint>

#include "platform/rules/short_string.h"

namespace console {

// Draws the markup text at the window position (0: the cursor's), waits
// for one key, clears the row from the prompt's start and leaves the
// cursor there. An extended key gives its second code.
std::uint8_t keyPrompt(int column, int row, char methodLetter, const platform::ShortString<255>& text);

}  // namespace console
