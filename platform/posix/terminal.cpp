// Terminal output with ECMA-48/xterm sequences, raw key input, restore.
#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/cp437.h"
#include "platform/posix/process.h"
#include "platform/posix/screen_output.h"

namespace platform::posix {
namespace {

constexpr long kProgressFlushNs = 30'000'000;

struct Terminal {
  int outputFd = -1;                      // the terminal drawn on, -1 when none
  int keyFd = -1;                         // the terminal keys come from, in raw mode
  termios savedKeyTermios{};              // its mode before raw mode
  bool keyTermiosSaved = false;           // whether there is one to restore
  ScreenImage lastScreen;                 // the screen last drawn, for a restore from a signal
  Cell shown[screenHeight][screenWidth];  // what the terminal shows now
  bool shownValid = false;                // false: the next draw sends every cell
  int rows = screenHeight;                // the terminal's size
  int columns = screenWidth;
  timespec lastDraw{};  // when changed cells were last sent
  std::string pending;  // sequences not yet written
};

Terminal terminal;

// DOS colour numbers to ANSI ones (blue and red, cyan and brown change places).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool sendPending() {
  const bool written = terminal.pending.empty() || writeScreenOutput(terminal.pending);
  terminal.pending.clear();
  return written;
}

void moveTo(int row, int column) {
  terminal.pending += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void querySize() {
  winsize size{};
  if (ioctl(terminal.outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    terminal.rows = size.ws_row;
    terminal.columns = size.ws_col;
  }
}

long nanosecondsSince(const timespec& then) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - then.tv_sec) * 1'000'000'000L + (now.tv_nsec - then.tv_nsec);
}

// The row below the last non-blank one, 1-based, at most the screen's.
int rowBelowContent(const ScreenImage& screen) {
  int last = 0;
  for (int row = 1; row <= screenHeight; ++row) {
    for (int column = 1; column <= screenWidth; ++column) {
      const std::uint8_t code = screen.at(column, row).code;
      if (code != ' ' && code != 0) {
        last = row;
        break;
      }
    }
  }
  return last + 1;
}

void enterRawMode(int keyFd) {
  if (!isatty(keyFd) || tcgetattr(keyFd, &terminal.savedKeyTermios) != 0) return;
  terminal.keyFd = keyFd;
  terminal.keyTermiosSaved = true;
  termios raw = terminal.savedKeyTermios;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));  // ISIG stays: Ctrl-C is Ctrl-Break
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(keyFd, TCSANOW, &raw);
}

void startDrawing(int screenFd) {
  terminal.outputFd = screenFd;
  querySize();
  watchResize();
  // Line feeds on the bottom row push what the terminal showed into its
  // scrollback instead of erasing it.
  moveTo(terminal.rows, 1);
  terminal.pending.append(static_cast<std::size_t>(terminal.rows), '\n');
  terminal.pending += "\x1b[H\x1b[0m\x1b[?7l";
  sendPending();
}

}  // namespace

std::string sgrFor(std::uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  const bool bright = (attribute & 0x08) != 0;
  const bool blink = (attribute & 0x80) != 0;
  std::string sgr = "\x1b[0";
  if (foreground == 7 && background == 0) {
    if (bright) sgr += ";1";  // the terminal's own colours, bold for bright
  } else if (foreground == 0 && background == 7) {
    sgr += bright ? ";7;1" : ";7";  // their reverse
  } else {
    sgr += ";" + std::to_string((bright ? 90 : 30) + kAnsiColour[foreground]);
    sgr += ";" + std::to_string(40 + kAnsiColour[background]);
  }
  if (blink) sgr += ";5";
  return sgr + "m";
}

bool startTerminal(int screenFd, int keyFd) {
  enterRawMode(keyFd);
  if (isatty(screenFd)) startDrawing(screenFd);
  if (terminal.keyTermiosSaved || terminal.outputFd >= 0) restoreTerminalOnEndingSignals();
  return terminal.outputFd >= 0;
}

bool drawChangedCells(const ScreenImage& screen, bool now) {
  if (terminal.outputFd < 0) return true;
  const bool resized = takeResize();
  if (!now && !resized && nanosecondsSince(terminal.lastDraw) < kProgressFlushNs) return true;
  clock_gettime(CLOCK_MONOTONIC, &terminal.lastDraw);
  terminal.lastScreen = screen;
  if (resized) {
    querySize();
    terminal.shownValid = false;
    terminal.pending += "\x1b[0m\x1b[2J";
  }
  const int rows = terminal.rows < screenHeight ? terminal.rows : screenHeight;
  const int columns = terminal.columns < screenWidth ? terminal.columns : screenWidth;
  int currentAttribute = -1;
  for (int row = 1; row <= rows; ++row) {
    int nextColumn = -1;  // where the terminal's cursor stands after the last glyph
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.at(column, row);
      Cell& seen = terminal.shown[row - 1][column - 1];
      if (terminal.shownValid && cell.code == seen.code && cell.attribute == seen.attribute) continue;
      if (column != nextColumn) moveTo(row, column);
      if (cell.attribute != currentAttribute) {
        terminal.pending += sgrFor(cell.attribute);
        currentAttribute = cell.attribute;
      }
      terminal.pending += cp437ToUtf8(cell.code);
      seen = cell;
      nextColumn = column + 1;
    }
  }
  terminal.shownValid = true;
  if (screen.cursorRow <= rows && screen.cursorColumn <= columns) moveTo(screen.cursorRow, screen.cursorColumn);
  return sendPending();
}

void ringTerminalBell() {
  if (terminal.outputFd >= 0) terminal.pending += '\a';
}

bool restoreTerminal(const ScreenImage& screen) {
  bool written = true;
  if (terminal.outputFd >= 0) {
    drawChangedCells(screen, true);
    const int row = rowBelowContent(screen);
    if (row > terminal.rows) {
      moveTo(terminal.rows, 1);
      terminal.pending += "\x1b[0m\r\n";
    } else {
      moveTo(row, 1);
    }
    terminal.pending += "\x1b[0m\x1b[?7h\x1b[?25h";
    written = sendPending();
  }
  if (terminal.keyTermiosSaved) tcsetattr(terminal.keyFd, TCSANOW, &terminal.savedKeyTermios);
  return written;
}

// Plain writes of a prepared text and tcsetattr only.
void restoreTerminalFromSignal() {
  if (terminal.outputFd >= 0) {
    char text[64] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[";
    std::size_t length = std::strlen(text);
    int row = rowBelowContent(terminal.lastScreen);
    const bool scrollUp = row > terminal.rows;  // the last row is full: a line end makes room
    if (scrollUp) row = terminal.rows;
    if (row >= 100) text[length++] = static_cast<char>('0' + row / 100);
    if (row >= 10) text[length++] = static_cast<char>('0' + row / 10 % 10);
    text[length++] = static_cast<char>('0' + row % 10);
    for (const char c : {';', '1', 'H'}) text[length++] = c;
    if (scrollUp) {
      text[length++] = '\r';
      text[length++] = '\n';
    }
    if (write(terminal.outputFd, text, length) < 0) { /* the terminal may be gone */
    }
  }
  if (terminal.keyTermiosSaved) tcsetattr(terminal.keyFd, TCSANOW, &terminal.savedKeyTermios);
}

}  // namespace platform::posix
