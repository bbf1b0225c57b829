// Waiting on a descriptor that was left non-blocking, instead of failing
// or spinning when it has nothing to give or no room to take.
#pragma once

namespace platform::posix {

// True when a call on `fd` that failed with `error` should wait and be
// tried again: EAGAIN on a non-blocking descriptor, after poll says it is
// ready for `events` (POLLIN or POLLOUT), or EINTR.
bool waitsAndRetries(int fd, int error, short events);

}  // namespace platform::posix
