// Which file a path or descriptor stands for: its device and inode.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/host.h"

namespace platform {
namespace {

host::FileIdentity identityOf(const struct stat& status) {
  // Both halves are needed, as an inode number is unique only within its device.
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<host::FileIdentity> host::identityOfPath(std::string_view hostPath) {
  struct stat status {};
  // stat follows links, so a link and its target give one identity, and a dangling link gives
  // none. The copy adds the ending zero that a string_view may lack.
  if (stat(std::string(hostPath).c_str(), &status) != 0) return std::nullopt;
  return identityOf(status);
}

std::optional<host::FileIdentity> host::identityOfFile(FileHandle handle) {
  struct stat status {};
  if (fstat(static_cast<int>(handle), &status) != 0) return std::nullopt;
  return identityOf(status);
}

std::optional<host::FileIdentity> host::standardOutputFileIdentity() {
  struct stat status {};
  // A terminal, a pipe or /dev/null gives none, though fstat succeeds on it.
  if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return identityOf(status);
}

}  // namespace platform
