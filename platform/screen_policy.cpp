// Drawn or headless: decided here, so every host writes the same text.
#include "platform/screen_policy.h"

#include "platform/headless_screen.h"
#include "platform/host.h"

namespace platform {
namespace {

bool drawn = false;

bool writeAsText(const ScreenImage& screen) { return host::writeScreenBytes(headlessScreenText(screen)); }

}  // namespace

void startScreen() { drawn = host::startScreenOutput(host::screenOutputIsTerminal() && host::terminalPlacesCursor()); }

bool showForKeyWait(const ScreenImage& screen) {
  if (!host::drawScreen(screen, true)) return false;
  return drawn || writeAsText(screen);
}

bool showProgress(const ScreenImage& screen) { return host::drawScreen(screen, false); }

bool showLastScreen(const ScreenImage& screen) {
  const bool handedBack = host::handBackScreen(screen);
  return drawn ? handedBack : writeAsText(screen);
}

bool writeAfterScreen(std::string_view line) { return host::writeScreenBytes(line); }

}  // namespace platform
