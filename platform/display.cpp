// Choosing the display backend and handing the video buffer to it.
#include "platform/display.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/headless_screen.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/terminal.h"

namespace platform {

int screenOutputFd = 1;

namespace {

constexpr std::uint16_t kDeviceWriteFault = 160;
bool onTerminal = false;

}  // namespace

void writeScreenOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(screenOutputFd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      setIoResult(kDeviceWriteFault);
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void startDisplay() { onTerminal = startTerminal(screenOutputFd, keyInputDescriptor()); }

void showScreenForKeyWait() {
  if (onTerminal) {
    drawChangedCells(true);
  } else {
    writeScreenOutput(headlessScreenText());
  }
}

void showScreenProgress() {
  if (onTerminal) drawChangedCells(false);
}

void ringBell() { ringTerminalBell(); }

// A terminal key input leaves raw mode even when the screens went elsewhere.
void finishDisplay() {
  restoreTerminal();
  if (!onTerminal) writeScreenOutput(headlessScreenText());
}

}  // namespace platform
