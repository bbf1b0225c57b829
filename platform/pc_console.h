// The PC text console: output to the video buffer (platform/video_buffer)
// through the output window, the cursor, the current attribute, the
// keyboard and Ctrl-Break. The host shows the buffer and delivers key
// bytes; everything else happens here.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/rules/screen_image.h"
#include "platform/rules/short_string.h"

namespace platform {

// The attribute every later write and clear uses: bits 0-2 foreground,
// bit 3 intensity, bits 4-6 background, bit 7 blink.
extern std::uint8_t textAttribute;

// Start-up: window := whole screen; textAttribute := the attribute under
// the cursor with blink cleared; the host's screen starts.
void initConsole();

void clearScreen();
void clearToLineEnd();
void moveCursor(int column, int row);  // window-relative; ignored outside
int cursorColumn();
int cursorRow();
void setWindow(int left, int top, int right, int bottom);  // screen coordinates
void highIntensity();
void lowIntensity();
void silenceSpeaker();
std::uint8_t queryVideoMode();

// Waits for one key without echo. An extended key gives 0, and the next
// call gives its scan code at once.
std::uint8_t waitKey();

// Output to the window, one character at a time: 13 to column 1, 10 one
// row down, 8 one left, 7 a beep, anything else drawn and the cursor on.
void writeChar(char c);
void writeText(std::string_view text);
void writeInteger(std::int64_t value, int width = 0);
void writeLine();  // code 13 and code 10
// Every character drawn as its glyph, control codes included: for text
// from outside, such as a host file name, that must not move the cursor.
void writeGlyphs(std::string_view text);
void writeLine(std::string_view text);

// Line input, echoed while typed: at most 126 characters from code 32 up;
// Backspace erases one, Escape all, Enter ends the line. When the key
// input has ended (keyInputEnded) the line ends as if Enter was pressed.
ShortString<126> readLine();

// True once the key input has reached its end; every key is Escape then.
bool keyInputEnded();

// Forgets keys held back and an ended input, for a fresh key input.
void restartKeyboard();

// The video buffer, in screen coordinates (1-based).
const Cell& cellAt(int column, int row);
// The video buffer with the cursor, as the host is to show it.
const ScreenImage& currentScreen();

struct Window {
  int left, top, right, bottom;
};
Window currentWindow();

}  // namespace platform
