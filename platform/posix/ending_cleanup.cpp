// The script front's clean-up at an ending signal, kept in fixed buffers
// that the handler reads without allocating.
#include "platform/posix/ending_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/host.h"
#include "platform/posix/process.h"

namespace platform {
namespace {

// Each buffer is valid up to its length; the length is 0 while it changes.
struct SignalSafeText {
  char bytes[4096];
  volatile sig_atomic_t length = 0;

  // False when `text` does not fit.
  bool set(std::string_view text, bool asPath) {
    length = 0;
    const std::size_t room = sizeof bytes - (asPath ? 1 : 0);
    if (text.size() > room) return false;
    std::memcpy(bytes, text.data(), text.size());
    if (asPath) bytes[text.size()] = '\0';
    length = static_cast<sig_atomic_t>(text.size());
    return true;
  }
};

SignalSafeText removal;
SignalSafeText erasure;

void cleanUp() {
  if (erasure.length > 0) {
    const ssize_t written = write(STDERR_FILENO, erasure.bytes, static_cast<std::size_t>(erasure.length));
    static_cast<void>(written);  // nothing more can be done about it now
  }
  if (removal.length > 0) unlink(removal.bytes);
}

void installOnce() {
  static const bool installed = (posix::restoreOnEveryEndingSignal(cleanUp), true);
  static_cast<void>(installed);
}

}  // namespace

void posix::removeOnEnding(std::string_view path) {
  installOnce();
  removal.set(path, true);
}

void host::setStandardErrorOnEnding(std::string_view bytes) {
  installOnce();
  erasure.set(bytes, false);
}

}  // namespace platform
