// The screen on a POSIX host: drawn on the terminal when standard output
// is one, else written out as headless text screens.
#include <unistd.h>

#include "platform/headless_screen.h"
#include "platform/host.h"
#include "platform/posix/descriptors.h"
#include "platform/posix/screen_output.h"
#include "platform/posix/terminal.h"

namespace platform {

int posix::screenOutputFd = 1;

namespace {

bool onTerminal = false;

}  // namespace

bool posix::writeScreenOutput(std::string_view text) { return writeAll(screenOutputFd, text); }

void host::startScreen() { onTerminal = posix::startTerminal(posix::screenOutputFd, posix::keyInputDescriptor()); }

bool host::showForKeyWait(const ScreenImage& screen) {
  posix::followTerminalSignals(screen);
  if (onTerminal) return posix::drawChangedCells(screen, true);
  return posix::writeScreenOutput(headlessScreenText(screen));
}

bool host::showProgress(const ScreenImage& screen) {
  posix::followTerminalSignals(screen);
  return !onTerminal || posix::drawChangedCells(screen, false);
}

void host::ringBell() { posix::ringTerminalBell(); }

// A terminal key input leaves raw mode even when the screens went elsewhere.
bool host::finishScreen(const ScreenImage& screen) {
  const bool restored = posix::restoreTerminal(screen);
  if (onTerminal) return restored;
  return posix::writeScreenOutput(headlessScreenText(screen));
}

bool host::writeAfterScreen(std::string_view line) { return posix::writeScreenOutput(line); }

}  // namespace platform
