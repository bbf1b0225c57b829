// The terminal the program runs in: raw keys while it runs, the screen
// drawn at the terminal's top-left (its bottom rows when the terminal is
// smaller), handed back at Ctrl-Z and taken again at fg, and restored on
// every way out, signals and crashes included.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rules/screen_image.h"

namespace platform::posix {

// Puts a terminal key input into raw mode (no echo, no line buffering,
// Ctrl-C still a signal) and, unless `screenFd` is -1, starts drawing on
// that terminal. Returns whether the screen is drawn there.
bool startTerminal(int screenFd, int keyFd);

// Acts on what the signals noted since the last call: after Ctrl-Z the
// terminal is handed back as at exit (typed-ahead keys kept) and the
// process stops; once continued, or after a resize, the next draw sends
// the whole screen, with raw mode and autowrap off again.
void followTerminalSignals(const ScreenImage& screen);

// Whether followTerminalSignals took the terminal back after a stop since
// the last ask.
bool takeTerminalResumed();

// Sends every cell that differs from what the terminal shows, then the
// cursor. `now` false: only when 30 ms have passed since the last time,
// unless the whole screen is due. False when the terminal could not be
// written.
bool drawChangedCells(const ScreenImage& screen, bool now);

void ringTerminalBell();

// Termios, autowrap, colours and cursor back as they were; the cursor at
// column 1 of the row below the last non-blank row of `screen`.
bool restoreTerminal(const ScreenImage& screen);

// The SGR sequence that shows a PC attribute: DOS colours as ANSI ones,
// bit 3 bright, bit 7 blink, 0x07 in the terminal's own colours.
std::string sgrFor(std::uint8_t attribute);

}  // namespace platform::posix
