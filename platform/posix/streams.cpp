// The POSIX process's arguments and standard streams as the script-facing
// options use them, apart from the screen and the keyboard, the clock that
// paces their status line, and the one write loop that every output goes
// through.
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"
#include "platform/posix/descriptor_wait.h"
#include "platform/posix/screen_output.h"

namespace platform {

// A slow reader behind a non-blocking output is waited for, not lost.
bool posix::writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && waitsAndRetries(fd, errno, POLLOUT)) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::vector<std::string> host::arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool host::writeStandardOutput(std::string_view bytes) { return posix::writeAll(STDOUT_FILENO, bytes); }

bool host::writeStandardError(std::string_view bytes) { return posix::writeAll(STDERR_FILENO, bytes); }

bool host::standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

int host::standardErrorColumns() {
  struct winsize size {};
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

std::int64_t host::steadyMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace platform
