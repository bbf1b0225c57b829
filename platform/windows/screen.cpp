// The screen on a Windows host: drawn on the console when standard output
// is one, else written out as headless text screens.
#include <windows.h>

#include "platform/headless_screen.h"
#include "platform/host.h"
#include "platform/windows/console.h"
#include "platform/windows/process.h"
#include "platform/windows/redirection.h"
#include "platform/windows/streams.h"

namespace platform {
namespace {

HANDLE outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
bool onConsole = false;

bool writeScreenOutput(std::string_view text) { return windows::writeAll(outputHandle, text); }

}  // namespace

HANDLE windows::screenOutput() { return outputHandle; }
void windows::useScreenOutput(HANDLE output) { outputHandle = output; }

void host::startScreen() { onConsole = windows::startConsole(outputHandle, windows::keyInput()); }

bool host::showForKeyWait(const ScreenImage& screen) {
  if (onConsole) return windows::drawChangedRows(screen, true);
  return writeScreenOutput(headlessScreenText(screen));
}

bool host::showProgress(const ScreenImage& screen) { return !onConsole || windows::drawChangedRows(screen, false); }

void host::ringBell() { windows::ringConsoleBell(); }

// A console key input gets its mode back even when the screens went elsewhere.
bool host::finishScreen(const ScreenImage& screen) {
  windows::awaitBreakThread();
  const bool restored = windows::restoreConsole(screen);
  if (onConsole) return restored;
  return writeScreenOutput(headlessScreenText(screen));
}

bool host::writeAfterScreen(std::string_view line) { return writeScreenOutput(line); }

}  // namespace platform
