// The console over its video buffer: window, cursor, output, keys, break.
#include "platform/pc_console.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/key_decoder.h"
#include "platform/pc_keys.h"
#include "platform/rules/dos_errors.h"
#include "platform/runtime.h"
#include "platform/screen_policy.h"
#include "platform/video_buffer.h"

namespace platform {

std::uint8_t textAttribute = 0x07;

namespace {

constexpr std::uint8_t kColourText80x25 = 3;

// The host's key bytes, as the decoder takes them.
static_assert(host::kTimedOut == ByteSource::kTimedOut && host::kEnded == ByteSource::kEnded);
class HostKeyBytes final : public ByteSource {
 public:
  int next(int timeoutMs) override { return host::readKeyByte(timeoutMs); }
};

ScreenImage& screen = videoBuffer;
Window window{1, 1, screenWidth, screenHeight};
// Screen coordinates, kept in the buffer so that the last screen has them.
int& cursorX = videoBuffer.cursorColumn;
int& cursorY = videoBuffer.cursorRow;
int pendingScanCode = -1;  // second half of an extended key
HostKeyBytes keyBytes;
KeyDecoder keyDecoder(keyBytes);

Cell& cell(int x, int y) { return screen.at(x, y); }

// A screen the host could not write is a device write fault: the program
// ends at the next I/O check instead of drawing into nothing.
void noteShown(bool written) {
  if (!written) setIoResult(kDeviceWriteFault);
}

void showChanges() { noteShown(showProgress(currentScreen())); }

// Row by row, as each row's cells lie side by side: the progress marks of
// a large file scroll the window thousands of times.
void scrollWindowUp() {
  for (int y = window.top; y < window.bottom; ++y) {
    std::copy(&cell(window.left, y + 1), &cell(window.right, y + 1) + 1, &cell(window.left, y));
  }
  std::fill(&cell(window.left, window.bottom), &cell(window.right, window.bottom) + 1, Cell{' ', textAttribute});
}

void lineFeed() {
  if (cursorY < window.bottom) {
    ++cursorY;
  } else {
    scrollWindowUp();
  }
}

void putGlyph(char c) {
  cell(cursorX, cursorY) = Cell{static_cast<std::uint8_t>(c), textAttribute};
  if (++cursorX > window.right) {
    cursorX = window.left;
    lineFeed();
  }
}

void put(char c) {
  switch (c) {
    case '\r': cursorX = window.left; break;
    case '\n': lineFeed(); break;
    case '\b':
      if (cursorX > window.left) --cursorX;
      break;
    case '\a': host::ringBell(); break;
    default: putGlyph(c);
  }
}

// Ctrl-Break is only noted by its signal; here, at the next write or key
// wait, it ends the program: typed-ahead keys go, "^C" and a line end show.
void actOnCtrlBreak() {
  if (!host::breakNoted()) return;
  host::clearBreak();
  host::discardPendingKeys();
  keyDecoder.discardPending();
  pendingScanCode = -1;
  for (char c : {'^', 'C', '\r', '\n'}) put(c);
  terminate(255);
}

}  // namespace

void initConsole() {
  startScreen();
  window = Window{1, 1, screenWidth, screenHeight};
  textAttribute = cell(cursorX, cursorY).attribute & 0x7F;
}

void clearScreen() {
  for (int y = window.top; y <= window.bottom; ++y) {
    for (int x = window.left; x <= window.right; ++x) cell(x, y) = Cell{' ', textAttribute};
  }
  cursorX = window.left;
  cursorY = window.top;
}

void clearToLineEnd() {
  for (int x = cursorX; x <= window.right; ++x) cell(x, cursorY) = Cell{' ', textAttribute};
}

void moveCursor(int column, int row) {
  const int x = window.left + column - 1;
  const int y = window.top + row - 1;
  if (column < 1 || row < 1 || x > window.right || y > window.bottom) return;
  cursorX = x;
  cursorY = y;
}

int cursorColumn() { return cursorX - window.left + 1; }
int cursorRow() { return cursorY - window.top + 1; }

void setWindow(int left, int top, int right, int bottom) {
  if (left < 1 || left > right || right > screenWidth || top < 1 || top > bottom || bottom > screenHeight) return;
  window = Window{left, top, right, bottom};
  cursorX = left;
  cursorY = top;
}

void highIntensity() { textAttribute |= 0x08; }
void lowIntensity() { textAttribute &= static_cast<std::uint8_t>(~0x08); }

// The host has no speaker tone that could still be sounding.
void silenceSpeaker() {}

std::uint8_t queryVideoMode() { return kColourText80x25; }

std::uint8_t waitKey() {
  actOnCtrlBreak();
  if (pendingScanCode >= 0) {
    const auto scan = static_cast<std::uint8_t>(pendingScanCode);
    pendingScanCode = -1;
    return scan;
  }
  noteShown(showForKeyWait(currentScreen()));
  ioCheck();
  for (;;) {
    const KeyCodes key = keyDecoder.decode();
    actOnCtrlBreak();
    if (key.count == 0) {
      showChanges();  // woken by a signal: a resized terminal redraws
      continue;
    }
    if (key.count == 2) pendingScanCode = key.codes[1];
    return key.codes[0];
  }
}

void writeChar(char c) {
  actOnCtrlBreak();
  put(c);
  showChanges();
}

void writeText(std::string_view text) {
  actOnCtrlBreak();
  for (char c : text) put(c);
  showChanges();
}

void writeGlyphs(std::string_view text) {
  actOnCtrlBreak();
  for (char c : text) putGlyph(c);
  showChanges();
}

void writeInteger(std::int64_t value, int width) {
  writeText(numberToText(value, static_cast<std::size_t>(width < 0 ? 0 : width)));
}

void writeLine() { writeText("\r\n"); }

void writeLine(std::string_view text) {
  writeText(text);
  writeLine();
}

ShortString<126> readLine() {
  ShortString<126> line;
  const auto eraseOne = [&line] {
    line.cut(line.length() - 1);
    writeText("\b \b");
  };
  for (;;) {
    const std::uint8_t code = waitKey();
    if (code == kExtendedKey) {
      waitKey();  // an extended key adds no character
    } else if (code == kEnterKey || keyInputEnded()) {
      writeLine();
      return line;
    } else if (code == kBackspaceKey) {
      if (!line.empty()) eraseOne();
    } else if (code == kEscapeKey) {
      while (!line.empty()) eraseOne();
    } else if (code >= 32 && line.length() < 126) {
      line.append(static_cast<char>(code));
      writeChar(static_cast<char>(code));
    }
  }
}

bool keyInputEnded() { return keyDecoder.ended(); }

void restartKeyboard() {
  keyDecoder.restart();
  pendingScanCode = -1;
}

const Cell& cellAt(int column, int row) { return screen.at(column, row); }

const ScreenImage& currentScreen() { return screen; }

Window currentWindow() { return window; }

}  // namespace platform
