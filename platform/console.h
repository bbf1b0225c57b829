// The PC text console: an 80x25 video buffer of cells, the output window,
// the cursor, the current attribute, the keyboard and Ctrl-Break.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

namespace platform {

constexpr int screenWidth = 80;
constexpr int screenHeight = 25;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
};

// The attribute every later write and clear uses: bits 0-2 foreground,
// bit 3 intensity, bits 4-6 background, bit 7 blink.
extern std::uint8_t textAttribute;

// Start-up: window := whole screen; textAttribute := the attribute under
// the cursor with blink cleared; the display backend starts.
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

// The video buffer, in screen coordinates (1-based).
const Cell& cellAt(int column, int row);

struct Window {
  int left, top, right, bottom;
};
Window currentWindow();

}  // namespace platform
