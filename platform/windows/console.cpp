// The Windows console: cells through WriteConsoleOutputW, the key input
// mode, and the console put back as found.
#include "platform/windows/console.h"

#include <algorithm>

#include "platform/rules/cp437.h"

namespace platform::windows {
namespace {

constexpr ULONGLONG kProgressFlushMs = 30;
constexpr std::uint8_t kStartUpAttribute = 0x07;

struct Console {
  HANDLE output = INVALID_HANDLE_VALUE;  // the console drawn on, INVALID when none
  HANDLE input = INVALID_HANDLE_VALUE;   // the console keys come from, its mode changed
  DWORD savedOutputMode = 0;
  DWORD savedInputMode = 0;
  WORD savedAttributes = kStartUpAttribute;  // the colours the console had
  CONSOLE_CURSOR_INFO savedCursor{};
  COORD origin{};                         // where the window's top-left lies in the console's buffer
  int rows = screenHeight;                // the part of the screen that is visible: its bottom rows
  int columns = screenWidth;              // and its left columns
  int firstRow = 1;                       // the screen row at the window's top
  ScreenImage lastScreen;                 // the screen last drawn, for a restore after a crash
  Cell shown[screenHeight][screenWidth];  // what the console shows now
  bool shownValid = false;                // false: the next draw writes every row
  ULONGLONG lastDraw = 0;                 // when changed rows were last written
};

Console console;

bool drawing() { return console.output != INVALID_HANDLE_VALUE; }

// The PC's attribute byte is the console's own; the start-up attribute
// stands for the colours the console had.
WORD consoleAttribute(std::uint8_t attribute) {
  return attribute == kStartUpAttribute ? console.savedAttributes & 0xFF : attribute;
}

COORD bufferPosition(int column, int row) {
  return COORD{static_cast<SHORT>(console.origin.X + column - 1),
               static_cast<SHORT>(console.origin.Y + row - console.firstRow)};
}

// The visible part of the screen from the console's window; true when it changed.
bool querySize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console.output, &info)) return false;
  const int rows =
      std::min({screenHeight, info.srWindow.Bottom - info.srWindow.Top + 1, info.dwSize.Y - console.origin.Y});
  const int columns =
      std::min({screenWidth, info.srWindow.Right - info.srWindow.Left + 1, info.dwSize.X - console.origin.X});
  const bool changed = rows != console.rows || columns != console.columns;
  console.rows = std::max(rows, 0);
  console.columns = std::max(columns, 0);
  // A console smaller than the screen shows its bottom rows, so that the
  // key bars of the last row are always in sight.
  console.firstRow = screenHeight - console.rows + 1;
  return changed;
}

bool writeText(const wchar_t* text, DWORD length) {
  DWORD written = 0;
  return WriteConsoleW(console.output, text, length, &written, nullptr) && written == length;
}

void enterKeyMode(HANDLE input) {
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  console.input = input;
  console.savedInputMode = mode;
  const DWORD lineEditing = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
  SetConsoleMode(input, (mode | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT) & ~lineEditing);
}

LONG WINAPI restoreAfterCrash(EXCEPTION_POINTERS*) {
  restoreConsole(console.lastScreen);
  return EXCEPTION_CONTINUE_SEARCH;
}

void startDrawing(HANDLE output) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleMode(output, &mode) || !GetConsoleScreenBufferInfo(output, &info)) return;
  console.output = output;
  console.savedOutputMode = mode;
  console.savedAttributes = info.wAttributes;
  GetConsoleCursorInfo(output, &console.savedCursor);
  // Line feeds on the window's bottom row move what the console showed
  // up and out of the window instead of overwriting it.
  SetConsoleCursorPosition(output, COORD{0, info.srWindow.Bottom});
  const std::wstring feeds(static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1), L'\n');
  writeText(feeds.data(), static_cast<DWORD>(feeds.size()));
  GetConsoleScreenBufferInfo(output, &info);
  console.origin = COORD{info.srWindow.Left, info.srWindow.Top};
  querySize();
  SetUnhandledExceptionFilter(restoreAfterCrash);
}

bool drawRow(const ScreenImage& screen, int row) {
  CHAR_INFO line[screenWidth];
  for (int column = 1; column <= console.columns; ++column) {
    const Cell& cell = screen.at(column, row);
    line[column - 1].Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(cell.code));
    line[column - 1].Attributes = consoleAttribute(cell.attribute);
    console.shown[row - 1][column - 1] = cell;
  }
  const COORD at = bufferPosition(1, row);
  SMALL_RECT area{at.X, at.Y, static_cast<SHORT>(at.X + console.columns - 1), at.Y};
  return WriteConsoleOutputW(console.output, line, COORD{static_cast<SHORT>(console.columns), 1}, COORD{0, 0}, &area) !=
         0;
}

bool rowChanged(const ScreenImage& screen, int row) {
  if (!console.shownValid) return true;
  for (int column = 1; column <= console.columns; ++column) {
    const Cell& cell = screen.at(column, row);
    const Cell& seen = console.shown[row - 1][column - 1];
    if (cell.code != seen.code || cell.attribute != seen.attribute) return true;
  }
  return false;
}

}  // namespace

bool startConsole(HANDLE output, HANDLE input) {
  enterKeyMode(input);
  if (output != INVALID_HANDLE_VALUE) startDrawing(output);
  return drawing();
}

bool drawChangedRows(const ScreenImage& screen, bool now) {
  if (!drawing()) return true;
  const ULONGLONG time = GetTickCount64();
  if (!now && time - console.lastDraw < kProgressFlushMs) return true;
  console.lastDraw = time;
  console.lastScreen = screen;
  if (querySize()) console.shownValid = false;
  for (int row = console.firstRow; row <= screenHeight; ++row) {
    if (rowChanged(screen, row) && !drawRow(screen, row)) return false;
  }
  console.shownValid = true;
  if (screen.cursorRow >= console.firstRow && screen.cursorColumn <= console.columns) {
    SetConsoleCursorPosition(console.output, bufferPosition(screen.cursorColumn, screen.cursorRow));
  }
  return true;
}

void ringConsoleBell() {
  if (drawing()) writeText(L"\a", 1);
}

bool restoreConsole(const ScreenImage& screen) {
  bool written = true;
  if (drawing()) {
    written = drawChangedRows(screen, true);
    SetConsoleTextAttribute(console.output, console.savedAttributes);
    const int row = screen.rowBelowContent();
    if (row > screenHeight) {  // the last row is full: a line end makes room
      SetConsoleCursorPosition(console.output, bufferPosition(1, screenHeight));
      writeText(L"\n", 1);
    } else {
      SetConsoleCursorPosition(console.output, bufferPosition(1, std::max(row, console.firstRow)));
    }
    SetConsoleCursorInfo(console.output, &console.savedCursor);
    SetConsoleMode(console.output, console.savedOutputMode);
  }
  if (console.input != INVALID_HANDLE_VALUE) SetConsoleMode(console.input, console.savedInputMode);
  return written;
}

}  // namespace platform::windows
