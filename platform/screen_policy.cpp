// Drawn or headless: decided here, so every host writes the same text.
#include "platform/screen_policy.h"

#include "platform/headless_screen.h"
#include "platform/host.h"

namespace platform {
namespace {

bool drawn = false;

bool writeAsText(const ScreenImage& screen) { return host::writeScreenBytes(headlessScreenText(screen)); }

// Back from a stop (Ctrl-Z, fg), the shell's lines are below the last
// text screen: a terminal gets the current one again, as a drawn one is
// drawn again. A pipe or file gets no screen it did not wait for.
bool writeAgainAfterStop(const ScreenImage& screen) {
  if (!host::takeResumedAfterStop() || drawn || !host::screenOutputIsTerminal()) return true;
  return writeAsText(screen);
}

}  // namespace

void startScreen() { drawn = host::startScreenOutput(host::screenOutputIsTerminal() && host::terminalPlacesCursor()); }

bool showForKeyWait(const ScreenImage& screen) {
  if (!host::drawScreen(screen, true)) return false;
  host::takeResumedAfterStop();  // the screen is written now anyway
  return drawn || writeAsText(screen);
}

bool showProgress(const ScreenImage& screen) { return host::drawScreen(screen, false) && writeAgainAfterStop(screen); }

bool showLastScreen(const ScreenImage& screen) {
  const bool handedBack = host::handBackScreen(screen);
  return drawn ? handedBack : writeAsText(screen);
}

bool writeAfterScreen(std::string_view line) { return host::writeScreenBytes(line); }

}  // namespace platform
