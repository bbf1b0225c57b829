// Waiting in poll on a non-blocking descriptor.
#include "platform/posix/descriptor_wait.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>

namespace platform::posix {

bool waitsAndRetries(int fd, int error, short events) {
  if (error == EINTR) return true;
  if (error != EAGAIN && error != EWOULDBLOCK) return false;
  // A blocking descriptor that says EAGAIN has failed: waiting would spin.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) == 0) return false;
  pollfd ready{fd, events, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace platform::posix
