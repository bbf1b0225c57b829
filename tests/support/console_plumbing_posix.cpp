// Screens and keys of the console tests on the POSIX host: /dev/null and pipes.
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/posix/descriptors.h"
#include "tests/support/console_plumbing.h"

namespace testing_support {
namespace {

// Read end of the current key pipe, or -1 while there is none.
int keyFd = -1;

void closeKeys() {
  if (keyFd >= 0) close(keyFd);
  // Descriptor numbers are reused, so a second close of the old one could hit another file.
  keyFd = -1;
}

}  // namespace

void discardScreens() { platform::posix::screenOutputFd = open("/dev/null", O_WRONLY | O_CLOEXEC); }

void restoreScreens() {
  close(platform::posix::screenOutputFd);
  platform::posix::screenOutputFd = 1;
}

void keysFrom(const std::string& keys) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  if (write(fds[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) throw std::runtime_error("write");
  // With no write end left open, the reader meets the end of input after the last key.
  close(fds[1]);
  closeKeys();
  keyFd = fds[0];
  platform::posix::useKeyInput(keyFd);
}

void keysFromStandardInput() {
  closeKeys();
  // Standard input isn't put in keyFd, so closeKeys leaves it open.
  platform::posix::useKeyInput(0);
}

}  // namespace testing_support
