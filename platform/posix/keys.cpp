// Key bytes from the key input file descriptor, with the escape wait on a
// terminal.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"
#include "platform/posix/descriptors.h"

namespace platform {
namespace {

class KeyInput {
 public:
  int next(int timeoutMs) {
    if (at_ < filled_) return buffer_[at_++];
    if (ended_) return host::kEnded;
    // A terminal tells a lone Escape by time; a pipe has no timing and waits.
    if (isTerminal()) {
      pollfd watched{fd_, POLLIN, 0};
      const int ready = poll(&watched, 1, timeoutMs);
      if (ready <= 0) return host::kTimedOut;
    }
    const ssize_t n = read(fd_, buffer_, sizeof buffer_);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return host::kTimedOut;
    if (n <= 0) {
      ended_ = true;
      return host::kEnded;
    }
    filled_ = static_cast<int>(n);
    at_ = 0;
    return buffer_[at_++];
  }

  void use(int fd) {
    fd_ = fd;
    at_ = filled_ = 0;
    ended_ = false;
    terminal_ = -1;
  }

  int descriptor() const { return fd_; }

  void discard() {
    at_ = filled_ = 0;
    if (isTerminal()) tcflush(fd_, TCIFLUSH);
  }

 private:
  bool isTerminal() {
    if (terminal_ < 0) terminal_ = isatty(fd_) ? 1 : 0;
    return terminal_ == 1;
  }

  int fd_ = 0;
  int terminal_ = -1;
  unsigned char buffer_[256] = {};
  int filled_ = 0;
  int at_ = 0;
  bool ended_ = false;
};

KeyInput keyInput;

}  // namespace

int host::readKeyByte(int timeoutMs) { return keyInput.next(timeoutMs); }

void host::discardPendingKeys() { keyInput.discard(); }

void posix::useKeyInput(int fd) { keyInput.use(fd); }

int posix::keyInputDescriptor() { return keyInput.descriptor(); }

}  // namespace platform
