// Terminal output with ECMA-48/xterm sequences, raw key input, restore.
#include "platform/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/runtime.h"

namespace platform {
namespace {

constexpr long kProgressFlushNs = 30'000'000;

int outputFd = -1;  // the terminal drawn on, -1 when none
int keyTerminalFd = -1;
termios savedKeyTermios{};
// True only once the old mode has been read; both restores depend on it, so a mode that was never
// saved is never written back.
bool keyTermiosSaved = false;

Cell shown[screenHeight][screenWidth];  // what the terminal shows now
// While false, the next draw sends every cell that fits, whatever the shown array holds.
bool shownValid = false;
int terminalRows = screenHeight;
int terminalColumns = screenWidth;
timespec lastDraw{};
// Written by a signal handler and read by the drawing code, hence the type.
volatile sig_atomic_t resized = 0;
std::string pending;  // sequences not yet written

// DOS colour numbers to ANSI ones (blue and red, cyan and brown change places).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void sendPending() {
  if (!pending.empty()) writeScreenOutput(pending);
  // Dropped whether or not the write succeeded, so the same sequences are not sent twice.
  pending.clear();
}

void moveTo(int row, int column) { pending += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

void querySize() {
  winsize size{};
  if (ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    terminalRows = size.ws_row;
    terminalColumns = size.ws_col;
  }
}

long nanosecondsSince(const timespec& then) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative and still come out right: from 1.9 s to 2.1 s is
  // 1,000,000,000 - 800,000,000 = 200,000,000.
  return (now.tv_sec - then.tv_sec) * 1'000'000'000L + (now.tv_nsec - then.tv_nsec);
}

// Only sets the flag; asking for the size and redrawing wait for drawChangedCells, outside the
// handler.
void noteResize(int) { resized = 1; }

// The row below the last non-blank one, 1-based, at most the screen's.
int rowBelowContent() {
  int last = 0;
  for (int row = 1; row <= screenHeight; ++row) {
    for (int column = 1; column <= screenWidth; ++column) {
      const std::uint8_t code = cellAt(column, row).code;
      if (code != ' ' && code != 0) {
        last = row;
        break;
      }
    }
  }
  // An empty screen gives 1 and a full one 26, one past the last row, so callers must compare the
  // result with the terminal's height. Colour does not count: a blank on a coloured background is
  // still blank.
  return last + 1;
}

// Async-signal-safe: plain writes of a prepared text and tcsetattr.
void restoreFromSignal() {
  if (outputFd >= 0) {
    // The text ends with the start of a cursor move, so the row digits must follow directly. They
    // are made by hand because std::to_string may allocate, which a signal handler must not do.
    // For the same reason the pending string is left alone.
    char text[64] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[";
    std::size_t length = std::strlen(text);
    int row = rowBelowContent();
    const bool scrollUp = row > terminalRows;  // the last row is full: a line end makes room
    if (scrollUp) row = terminalRows;
    if (row >= 100) text[length++] = static_cast<char>('0' + row / 100);
    if (row >= 10) text[length++] = static_cast<char>('0' + row / 10 % 10);
    text[length++] = static_cast<char>('0' + row % 10);
    for (const char c : {';', '1', 'H'}) text[length++] = c;
    if (scrollUp) {
      text[length++] = '\r';
      text[length++] = '\n';
    }
    if (write(outputFd, text, length) < 0) { /* the terminal may be gone */
    }
  }
  if (keyTermiosSaved) tcsetattr(keyTerminalFd, TCSANOW, &savedKeyTermios);
}

void endBySignal(int signalNumber) {
  restoreFromSignal();
  // With the default action back, raising the signal again ends the process by that signal, so the
  // parent sees the true cause and not an ordinary exit.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void takeOverEndingSignals() {
  struct sigaction action {};
  action.sa_handler = endBySignal;
  sigemptyset(&action.sa_mask);
  // The handler serves once per signal: a second fault of the same kind during the restore gets
  // the default action instead of looping.
  action.sa_flags = SA_RESETHAND;
  for (int s : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &action, nullptr);
}

void enterRawMode(int keyFd) {
  // When the input is no terminal nothing is changed and nothing is marked for restoring.
  if (!isatty(keyFd) || tcgetattr(keyFd, &savedKeyTermios) != 0) return;
  keyTerminalFd = keyFd;
  keyTermiosSaved = true;
  termios raw = savedKeyTermios;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));  // ISIG stays: Ctrl-C is Ctrl-Break
  // Ctrl-S and Ctrl-Q arrive as keys instead of halting output, and Enter stays code 13, distinct
  // from Ctrl-J, which is 10.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
  // A read waits for at least one byte, with no time limit.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(keyFd, TCSANOW, &raw);
}

void startDrawing(int screenFd) {
  outputFd = screenFd;
  querySize();
  // No flags are set, so without SA_RESTART a read waiting for a key can be interrupted by a
  // resize.
  struct sigaction action {};
  action.sa_handler = noteResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
  // Line feeds on the bottom row push what the terminal showed into its
  // scrollback instead of erasing it.
  moveTo(terminalRows, 1);
  pending.append(static_cast<std::size_t>(terminalRows), '\n');
  // Autowrap stays off while drawing, so a glyph in the last column cannot push the cursor to the
  // next line or scroll the screen; both restores turn it on again.
  pending += "\x1b[H\x1b[0m\x1b[?7l";
  sendPending();
}

}  // namespace

std::string sgrFor(std::uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  const bool bright = (attribute & 0x08) != 0;
  const bool blink = (attribute & 0x80) != 0;
  // Each sequence starts with a reset, so nothing of the previous attribute remains. Attribute
  // 0x1E has foreground 6, bright, on background 1: 90 + 3 and 40 + 4, giving "0;93;44".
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
  // Keys and drawing are independent, and either one alone leaves something to put back when a
  // signal ends the program.
  if (keyTermiosSaved || outputFd >= 0) takeOverEndingSignals();
  return outputFd >= 0;
}

void drawChangedCells(bool now) {
  if (outputFd < 0) return;
  // A resize overrides the 30 ms limit, since the terminal no longer matches the shown array.
  if (!now && !resized && nanosecondsSince(lastDraw) < kProgressFlushNs) return;
  clock_gettime(CLOCK_MONOTONIC, &lastDraw);
  if (resized) {
    // Cleared before the size is asked, so a resize arriving in between sets it again and is
    // handled by the next draw.
    resized = 0;
    querySize();
    shownValid = false;
    pending += "\x1b[0m\x1b[2J";
  }
  const int rows = terminalRows < screenHeight ? terminalRows : screenHeight;
  const int columns = terminalColumns < screenWidth ? terminalColumns : screenWidth;
  // Matches no attribute, so the first cell sent in each draw always brings its own colours.
  int currentAttribute = -1;
  for (int row = 1; row <= rows; ++row) {
    int nextColumn = -1;  // where the terminal's cursor stands after the last glyph
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = cellAt(column, row);
      Cell& seen = shown[row - 1][column - 1];
      if (shownValid && cell.code == seen.code && cell.attribute == seen.attribute) continue;
      // Neighbouring changed cells need no move. If columns 5, 6 and 9 changed, moves go out for 5
      // and 9 only.
      if (column != nextColumn) moveTo(row, column);
      if (cell.attribute != currentAttribute) {
        pending += sgrFor(cell.attribute);
        currentAttribute = cell.attribute;
      }
      pending += cp437ToUtf8(cell.code);
      seen = cell;
      nextColumn = column + 1;
    }
  }
  shownValid = true;
  const Window window = currentWindow();
  // The cursor is counted within the window, so it is shifted to screen coordinates: row 3 in a
  // window with top 5 is screen row 7.
  const int cursorScreenRow = window.top + cursorRow() - 1;
  const int cursorScreenColumn = window.left + cursorColumn() - 1;
  if (cursorScreenRow <= rows && cursorScreenColumn <= columns) moveTo(cursorScreenRow, cursorScreenColumn);
  sendPending();
}

void ringTerminalBell() {
  // Only queued: it sounds with the next draw that is really sent.
  if (outputFd >= 0) pending += '\a';
}

void restoreTerminal() {
  if (outputFd >= 0) {
    // Brings the terminal up to date first, because the parking position below is worked out from
    // the current cells.
    drawChangedCells(true);
    const int row = rowBelowContent();
    if (row > terminalRows) {
      moveTo(terminalRows, 1);
      // Colours are reset before the line end, so the line scrolled in does not take the last
      // cell's background.
      pending += "\x1b[0m\r\n";
    } else {
      moveTo(row, 1);
    }
    pending += "\x1b[0m\x1b[?7h\x1b[?25h";
    sendPending();
  }
  // Done even when nothing was drawn, as the keys may be in raw mode while the screen goes
  // elsewhere.
  if (keyTermiosSaved) tcsetattr(keyTerminalFd, TCSANOW, &savedKeyTermios);
}

}  // namespace platform
