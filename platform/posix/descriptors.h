// The file descriptors the POSIX host shows screens on and reads keys
// from: standard output and standard input, unless a test points them
// elsewhere.
#pragma once

namespace platform::posix {

extern int screenOutputFd;

// Takes the keys from `fd` from now on, as from a fresh keyboard (the
// machine's keyboard is restarted by the caller).
void useKeyInput(int fd);
int keyInputDescriptor();

}  // namespace platform::posix
