// How the video buffer reaches the person: as text screens when standard
// output is no terminal (headless), or drawn on the terminal.
#pragma once

#include <string_view>

namespace platform {

// Where the screens go; standard output unless a test points it elsewhere.
extern int screenOutputFd;

// Picks the backend for screenOutputFd.
void startDisplay();

// Before each key wait: headless writes the whole screen, a terminal gets
// every changed cell.
void showScreenForKeyWait();

// During long work: a terminal gets the changed cells at most every 30 ms.
void showScreenProgress();

// Code 7: the terminal's bell; a headless run has none.
void ringBell();

// At the end, after the exit chain: headless writes the last screen, a
// terminal is restored with its cursor below the last non-blank row.
void finishDisplay();

// Writes text to the screen output as it is: terminal sequences, the
// headless screens, the report after the last screen. A failure (a closed
// pipe, a vanished terminal) is left as the pending I/O code, so that the
// program ends instead of spinning.
void writeScreenOutput(std::string_view text);

}  // namespace platform
