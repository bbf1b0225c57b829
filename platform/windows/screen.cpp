// The screen on a Windows host: what the screen policy asks of the
// console, and the screen output handle.
#include <windows.h>

#include "platform/host.h"
#include "platform/windows/console.h"
#include "platform/windows/process.h"
#include "platform/windows/redirection.h"
#include "platform/windows/streams.h"

namespace platform {
namespace {

HANDLE outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);

}  // namespace

HANDLE windows::screenOutput() { return outputHandle; }
void windows::useScreenOutput(HANDLE output) { outputHandle = output; }

bool host::screenOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(outputHandle, &mode) != 0;
}

// A console is written cell by cell, whatever TERM says.
bool host::terminalPlacesCursor() { return true; }

bool host::startScreenOutput(bool draw) {
  return windows::startConsole(draw ? outputHandle : INVALID_HANDLE_VALUE, windows::keyInput());
}

bool host::drawScreen(const ScreenImage& screen, bool now) { return windows::drawChangedRows(screen, now); }

// A Windows console program is never stopped and continued.
bool host::takeResumedAfterStop() { return false; }

void host::ringBell() { windows::ringConsoleBell(); }

bool host::handBackScreen(const ScreenImage& screen) {
  windows::awaitBreakThread();
  return windows::restoreConsole(screen);
}

bool host::writeScreenBytes(std::string_view bytes) { return windows::writeAll(outputHandle, bytes); }

}  // namespace platform
