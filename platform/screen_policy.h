// The screen policy, the same on every host: the screen is drawn on the
// terminal (the console) when the screen output is one that can place the
// cursor, else written out as headless text screens.
#pragma once

#include <string_view>

#include "platform/rules/screen_image.h"

namespace platform {

// Start-up: decides, once, between drawing and headless text; a terminal
// key input goes into raw mode either way.
void startScreen();

// Before a key wait: the changed cells drawn, or the whole screen as text.
// Each returns false when the output could not be written.
bool showForKeyWait(const ScreenImage& screen);
// During long work: changed cells at most every 30 ms; no text, but once
// more the whole screen to a terminal that gets text when the program was
// continued after a stop.
bool showProgress(const ScreenImage& screen);
// At the end, after the exit chain: the terminal handed back below the
// last screen, or the last screen as text.
bool showLastScreen(const ScreenImage& screen);
// A line after the last screen (the run-time error report), as it is.
bool writeAfterScreen(std::string_view line);

}  // namespace platform
