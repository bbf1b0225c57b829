// Bytes from the key input file descriptor, with the escape wait on a terminal.
#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

int keyInputFd = 0;

class FdByteSource final : public ByteSource {
 public:
  int next(int timeoutMs) override {
    if (at_ < filled_) return buffer_[at_++];
    if (ended_) return kEnded;
    // A terminal tells a lone Escape by time; a pipe has no timing and waits.
    if (isTerminal()) {
      pollfd watched{keyInputFd, POLLIN, 0};
      const int ready = poll(&watched, 1, timeoutMs);
      if (ready <= 0) return kTimedOut;
    }
    const ssize_t n = read(keyInputFd, buffer_, sizeof buffer_);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return kTimedOut;
    if (n <= 0) {
      ended_ = true;
      return kEnded;
    }
    filled_ = static_cast<int>(n);
    at_ = 0;
    return buffer_[at_++];
  }

  void restart() {
    at_ = filled_ = 0;
    ended_ = false;
    terminal_ = -1;
  }

  void discard() {
    at_ = filled_ = 0;
    if (isTerminal()) tcflush(keyInputFd, TCIFLUSH);
  }

 private:
  bool isTerminal() {
    if (terminal_ < 0) terminal_ = isatty(keyInputFd) ? 1 : 0;
    return terminal_ == 1;
  }

  int terminal_ = -1;
  unsigned char buffer_[256] = {};
  int filled_ = 0;
  int at_ = 0;
  bool ended_ = false;
};

FdByteSource source;
KeyDecoder decoder(source);

}  // namespace

KeyCodes readKey() { return decoder.decode(); }

bool keyInputEnded() { return decoder.ended(); }

void useKeyInput(int fd) {
  keyInputFd = fd;
  source.restart();
  decoder.restart();
}

int keyInputDescriptor() { return keyInputFd; }

void discardPendingKeys() {
  source.discard();
  decoder.discardPending();
}

}  // namespace platform
