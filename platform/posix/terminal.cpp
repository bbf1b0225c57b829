// Terminal output with ECMA-48/xterm sequences, raw key input, job
// control and restore.
#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/keys.h"
#include "platform/posix/process.h"
#include "platform/posix/screen_output.h"
#include "platform/rules/cp437.h"

namespace platform::posix {
namespace {

constexpr long kProgressFlushNs = 30'000'000;
// What every hand-back ends with: default colours, autowrap, the cursor shown.
constexpr char kHandBack[] = "\x1b[0m\x1b[?7h\x1b[?25h";

struct Terminal {
  int outputFd = -1;                      // the terminal drawn on, -1 when none
  int keyFd = -1;                         // the terminal keys come from, in raw mode
  termios savedKeyTermios{};              // its mode before raw mode
  bool keyTermiosSaved = false;           // whether there is one to restore
  ScreenImage lastScreen;                 // the screen last drawn, for a restore from a signal
  Cell shown[screenHeight][screenWidth];  // what the terminal shows now, by screen row
  bool shownValid = false;                // false: the next draw sends every cell
  bool wholeScreenDue = false;            // the next draw clears the terminal and sends every cell
  bool cursorHidden = false;              // the program's cursor is in a row the terminal does not show
  bool resumed = false;                   // taken back after a stop, not yet asked about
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

// Screen rows above the ones a short terminal shows: it shows the bottom
// rows, so the key bars of row 25 stay in sight.
int hiddenRows() { return terminal.rows < screenHeight ? screenHeight - terminal.rows : 0; }

int shownColumns() { return terminal.columns < screenWidth ? terminal.columns : screenWidth; }

// Decimal digits of a positive number below 100000; async-signal-safe.
std::size_t putDecimal(int number, char* out) {
  char digits[8];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < sizeof digits);
  for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// The cursor to column 1 of a terminal line.
std::size_t putMoveToLine(int line, char* out) {
  std::size_t length = 0;
  out[length++] = '\x1b';
  out[length++] = '[';
  length += putDecimal(line, out + length);
  for (const char c : {';', '1', 'H'}) out[length++] = c;
  return length;
}

// The cursor to column 1 of the terminal line that shows `screenRow`; a
// row past the terminal's last line is made room for with a line end in
// default colours. At most 24 bytes; async-signal-safe.
std::size_t putParking(int screenRow, char* out) {
  int line = screenRow - hiddenRows();
  if (line < 1) line = 1;
  const bool scrollUp = line > terminal.rows;
  if (scrollUp) line = terminal.rows;
  std::size_t length = putMoveToLine(line, out);
  if (scrollUp) {
    for (const char c : {'\x1b', '[', '0', 'm', '\r', '\n'}) out[length++] = c;
  }
  return length;
}

void moveTo(int line, int column) {
  terminal.pending += "\x1b[" + std::to_string(line) + ";" + std::to_string(column) + "H";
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

void saveKeyMode(int keyFd) {
  if (!isatty(keyFd) || tcgetattr(keyFd, &terminal.savedKeyTermios) != 0) return;
  terminal.keyFd = keyFd;
  terminal.keyTermiosSaved = true;
}

void enterRawMode() {
  if (!terminal.keyTermiosSaved) return;
  termios raw = terminal.savedKeyTermios;
  // ISIG stays: Ctrl-C is Ctrl-Break and Ctrl-Z stops. NOFLSH: those keys
  // leave typed-ahead keys where they are.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));
  raw.c_lflag |= NOFLSH;
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(terminal.keyFd, TCSANOW, &raw);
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

// The terminal's cursor follows the program's while that is in sight.
void placeCursor(const ScreenImage& screen) {
  const int line = screen.cursorRow - hiddenRows();
  const bool inSight = line >= 1 && screen.cursorColumn <= shownColumns();
  if (inSight) {
    moveTo(line, screen.cursorColumn);
    if (terminal.cursorHidden) terminal.pending += "\x1b[?25h";
  } else if (!terminal.cursorHidden) {
    terminal.pending += "\x1b[?25l";
  }
  terminal.cursorHidden = !inSight;
}

void putCells(const ScreenImage& screen) {
  if (terminal.wholeScreenDue) {
    terminal.wholeScreenDue = false;
    terminal.shownValid = false;
    terminal.pending += "\x1b[0m\x1b[2J";
  }
  const int hidden = hiddenRows();
  const int columns = shownColumns();
  int currentAttribute = -1;
  for (int row = hidden + 1; row <= screenHeight; ++row) {
    int nextColumn = -1;  // where the terminal's cursor stands after the last glyph
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.at(column, row);
      Cell& seen = terminal.shown[row - 1][column - 1];
      if (terminal.shownValid && cell.code == seen.code && cell.attribute == seen.attribute) continue;
      if (column != nextColumn) moveTo(row - hidden, column);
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
}

bool draw(const ScreenImage& screen) {
  clock_gettime(CLOCK_MONOTONIC, &terminal.lastDraw);
  terminal.lastScreen = screen;
  putCells(screen);
  placeCursor(screen);
  return sendPending();
}

// A resized terminal gets the whole screen at the next draw.
void followResize() {
  if (!takeResize() || terminal.outputFd < 0) return;
  querySize();
  terminal.wholeScreenDue = true;
}

// Raw mode and autowrap off again, and the whole screen at the next draw:
// the shell may have drawn over it and the terminal may have changed size.
void takeTerminalBack() {
  terminal.resumed = true;
  enterRawMode();
  if (terminal.outputFd < 0) return;
  querySize();
  terminal.wholeScreenDue = true;
  terminal.cursorHidden = false;
  terminal.pending += "\x1b[?7l";
}

// The restore from a signal handler, from the last screen drawn: plain
// writes of a prepared text and tcsetattr only, so async-signal-safe.
void restoreTerminalFromSignal() {
  if (terminal.outputFd >= 0) {
    char text[64] = "\x1b[0m";
    std::size_t length = std::strlen(text);
    length += putParking(terminal.lastScreen.rowBelowContent(), text + length);
    std::memcpy(text + length, kHandBack, sizeof kHandBack - 1);
    length += sizeof kHandBack - 1;
    if (write(terminal.outputFd, text, length) < 0) { /* the terminal may be gone */
    }
  }
  if (terminal.keyTermiosSaved) tcsetattr(terminal.keyFd, TCSANOW, &terminal.savedKeyTermios);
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
  saveKeyMode(keyFd);
  enterRawMode();
  if (screenFd >= 0) startDrawing(screenFd);
  if (terminal.keyTermiosSaved || terminal.outputFd >= 0) {
    restoreOnEndingSignals(restoreTerminalFromSignal);
    watchJobControl();
  }
  return terminal.outputFd >= 0;
}

void followTerminalSignals(const ScreenImage& screen) {
  followResize();
  bool takeBack = takeContinued();
  if (takeStopRequest()) {
    keepTypedAheadKeys();
    restoreTerminal(screen);
    stopProcess();
    takeContinued();  // the fg that ended this stop
    takeBack = true;
  }
  if (takeBack) takeTerminalBack();
}

bool takeTerminalResumed() {
  const bool resumed = terminal.resumed;
  terminal.resumed = false;
  return resumed;
}

bool drawChangedCells(const ScreenImage& screen, bool now) {
  if (terminal.outputFd < 0) return true;
  if (!now && !terminal.wholeScreenDue && nanosecondsSince(terminal.lastDraw) < kProgressFlushNs) return true;
  return draw(screen);
}

void ringTerminalBell() {
  if (terminal.outputFd >= 0) terminal.pending += '\a';
}

bool restoreTerminal(const ScreenImage& screen) {
  bool written = true;
  followResize();
  if (terminal.outputFd >= 0) {
    draw(screen);
    char parking[24];
    terminal.pending.append(parking, putParking(screen.rowBelowContent(), parking));
    terminal.pending += kHandBack;
    written = sendPending();
  }
  if (terminal.keyTermiosSaved) tcsetattr(terminal.keyFd, TCSANOW, &terminal.savedKeyTermios);
  return written;
}

}  // namespace platform::posix
