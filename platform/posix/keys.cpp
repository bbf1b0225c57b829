// Key bytes from the key input file descriptor, with the escape wait on a
// terminal.
#include "platform/posix/keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host.h"
#include "platform/posix/descriptors.h"
#include "platform/posix/process.h"

namespace platform {
namespace {

class KeyInput {
 public:
  int next(int timeoutMs) {
    if (at_ < filled_) return buffer_[at_++];
    if (ended_) return host::kEnded;
    // A terminal tells a lone Escape by time; a pipe has no timing and waits.
    // The wait is poll's, so an input set non-blocking never spins.
    if (!waitForInput(isTerminal() ? timeoutMs : -1)) return host::kTimedOut;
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

  // Behind the bytes not yet taken, whatever the terminal holds now.
  void keepTypedAhead() {
    if (!isTerminal() || ended_) return;
    std::memmove(buffer_, buffer_ + at_, static_cast<std::size_t>(filled_ - at_));
    filled_ -= at_;
    at_ = 0;
    while (filled_ < static_cast<int>(sizeof buffer_) && inputWaiting()) {
      const ssize_t n = read(fd_, buffer_ + filled_, sizeof buffer_ - static_cast<std::size_t>(filled_));
      if (n <= 0) return;
      filled_ += static_cast<int>(n);
    }
  }

 private:
  // False when nothing came within timeoutMs or a signal woke the wait,
  // also one that came just before it began.
  bool waitForInput(int timeoutMs) {
    pollfd watched[2] = {{fd_, POLLIN, 0}, {posix::signalWakeDescriptor(), POLLIN, 0}};
    const int ready = poll(watched, 2, timeoutMs);
    if (posix::takeSignalWake()) return false;
    return ready > 0 && watched[0].revents != 0;
  }

  bool inputWaiting() {
    pollfd watched{fd_, POLLIN, 0};
    return poll(&watched, 1, 0) > 0;
  }

  bool isTerminal() {
    if (terminal_ < 0) terminal_ = isatty(fd_) ? 1 : 0;
    return terminal_ == 1;
  }

  int fd_ = 0;
  int terminal_ = -1;
  unsigned char buffer_[4096] = {};  // a terminal's whole input queue fits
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

void posix::keepTypedAheadKeys() { keyInput.keepTypedAhead(); }

}  // namespace platform
