// The screen on a POSIX host: what the screen policy asks of the
// terminal, and the screen output that headless screens are written to.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/posix/descriptors.h"
#include "platform/posix/screen_output.h"
#include "platform/posix/terminal.h"

namespace platform {

int posix::screenOutputFd = 1;

bool posix::writeScreenOutput(std::string_view text) { return writeAll(screenOutputFd, text); }

bool host::screenOutputIsTerminal() { return isatty(posix::screenOutputFd) != 0; }

bool host::terminalPlacesCursor() {
  const char* type = std::getenv("TERM");
  return type != nullptr && *type != '\0' && std::strcmp(type, "dumb") != 0;
}

bool host::startScreenOutput(bool draw) {
  return posix::startTerminal(draw ? posix::screenOutputFd : -1, posix::keyInputDescriptor());
}

bool host::drawScreen(const ScreenImage& screen, bool now) {
  posix::followTerminalSignals(screen);
  return posix::drawChangedCells(screen, now);
}

bool host::takeResumedAfterStop() { return posix::takeTerminalResumed(); }

void host::ringBell() { posix::ringTerminalBell(); }

bool host::handBackScreen(const ScreenImage& screen) { return posix::restoreTerminal(screen); }

bool host::writeScreenBytes(std::string_view bytes) { return posix::writeScreenOutput(bytes); }

}  // namespace platform
