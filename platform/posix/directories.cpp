// Directories on a POSIX host, for walking trees: each entry with what it
// names, told from the directory's own record where it says, else by
// asking about the entry without following it, and links followed once.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"

namespace platform {
namespace {

host::NodeKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return host::NodeKind::regularFile;
  if (S_ISDIR(mode)) return host::NodeKind::directory;
  return host::NodeKind::special;
}

// What `name` in the directory names after links; missing when the links
// lead nowhere or round in a loop.
host::NodeKind targetOf(int directory, const char* name) {
  struct stat status {};
  return fstatat(directory, name, &status, 0) == 0 ? kindOfMode(status.st_mode) : host::NodeKind::missing;
}

host::DirectoryEntry entryOf(int directory, const dirent& record) {
  host::DirectoryEntry entry;
  entry.name = record.d_name;
  unsigned char type = record.d_type;
  if (type == DT_UNKNOWN) {  // file systems that leave it to a stat
    struct stat status {};
    if (fstatat(directory, record.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return entry;  // gone since
    type = S_ISLNK(status.st_mode)   ? DT_LNK
           : S_ISREG(status.st_mode) ? DT_REG
           : S_ISDIR(status.st_mode) ? DT_DIR
                                     : DT_FIFO;
  }
  switch (type) {
    case DT_REG: entry.target = host::NodeKind::regularFile; break;
    case DT_DIR: entry.target = host::NodeKind::directory; break;
    case DT_LNK:
      entry.isLink = true;
      entry.target = targetOf(directory, record.d_name);
      break;
    default: entry.target = host::NodeKind::special; break;
  }
  return entry;
}

bool isDotOrDotDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

bool host::isDirectory(std::string_view hostPath) {
  struct stat status {};
  return stat(std::string(hostPath).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint16_t host::listDirectory(std::string_view hostPath, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  const int fd = open(std::string(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == EACCES || errno == EPERM ? kAccessDenied : kPathNotFound;
  DIR* directory = fdopendir(fd);
  if (directory == nullptr) {
    close(fd);
    return kAccessDenied;
  }
  errno = 0;
  while (const dirent* record = readdir(directory)) {
    if (!isDotOrDotDot(record->d_name)) entries.push_back(entryOf(fd, *record));
    errno = 0;
  }
  const int error = errno;
  closedir(directory);
  if (error == 0) return 0;
  entries.clear();
  return kAccessDenied;
}

}  // namespace platform
