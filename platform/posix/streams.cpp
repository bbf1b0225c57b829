// The POSIX process's arguments and standard streams as the script-facing
// options use them, apart from the screen and the keyboard.
#include <unistd.h>

#include "platform/host.h"
#include "platform/posix/screen_output.h"

namespace platform {

std::vector<std::string> host::arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool host::writeStandardOutput(std::string_view bytes) { return posix::writeAll(STDOUT_FILENO, bytes); }

bool host::writeStandardError(std::string_view bytes) { return posix::writeAll(STDERR_FILENO, bytes); }

}  // namespace platform
