// The Windows console the program runs in: its cells drawn from the
// screen image, its key input mode set while the program runs, and mode,
// colours and cursor put back on every way out.
#pragma once

#include <windows.h>

#include "platform/rules/screen_image.h"

namespace platform::windows {

// Sets the key input mode when `input` is a console (no echo, no line
// editing, Ctrl-C still a break) and, unless `output` is
// INVALID_HANDLE_VALUE, starts drawing on that console. Returns whether
// the screen is drawn there.
bool startConsole(HANDLE output, HANDLE input);

// Writes every row that holds a changed cell, then the cursor. `now`
// false: only when 30 ms have passed since the last time. False when the
// console could not be written.
bool drawChangedRows(const ScreenImage& screen, bool now);

void ringConsoleBell();

// Modes, colours and cursor as found at start-up; the cursor at column 1
// of the row below the last non-blank row of `screen`.
bool restoreConsole(const ScreenImage& screen);

}  // namespace platform::windows
