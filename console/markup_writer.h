// Text with highlight markup drawn at a window position: "\!" toggles the
// highlight, "\@" starts a new line at the window's left column.
#pragma once

#include <string_view>

#include "platform/rules/short_string.h"

namespace console {

// Column and row are window-relative, 0 meaning the cursor's own. The
// method letter "H" or "h" highlights by intensity, any other by reverse
// video (always reverse video on a monochrome adapter). The attribute in
// force at entry is back in force afterwards.
void writeMarkup(int column, int row, char methodLetter, const platform::ShortString<255>& text);

// Start-up step: detects the video adapter.
void initMarkupWriter();

}  // namespace console
