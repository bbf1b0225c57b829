// Directories on a POSIX host, for walking trees: each opened relative to
// the one above it, each entry with what it names, told from the
// directory's own record where it says, else by asking about the entry
// without following it, and a link's target looked up only when asked.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/posix/directory_handles.h"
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

host::DirectoryEntry entryOf(int directory, const dirent& record, bool followLinks) {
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
      if (followLinks) entry.target = targetOf(directory, record.d_name);
      break;
    default: entry.target = host::NodeKind::special; break;
  }
  return entry;
}

bool isDotOrDotDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

std::uint16_t errorOfDirectoryOpen(int hostError, bool followLink) {
  switch (hostError) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kNotADirectory;
    case ENAMETOOLONG: return kNameTooLong;
    case ELOOP: return followLink ? kTooManyLinks : kNotADirectory;  // O_NOFOLLOW met a link
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOMEM: return kHeapOverflow;
    default: return kAccessDenied;
  }
}

}  // namespace

bool host::isDirectory(std::string_view hostPath) {
  struct stat status {};
  return stat(std::string(hostPath).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint16_t host::openDirectory(DirectoryHandle parent, std::string_view name, bool followLink,
                                  DirectoryHandle& directory) {
  directory = kNoDirectory;
  const std::string entry(name);
  const bool byPath = parent == kNoDirectory;
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | (byPath || followLink ? 0 : O_NOFOLLOW);
  const int fd =
      byPath ? open(entry.c_str(), flags) : openat(posix::descriptorOfDirectory(parent), entry.c_str(), flags);
  if (fd < 0) return errorOfDirectoryOpen(errno, byPath || followLink);
  DIR* stream = fdopendir(fd);
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    return errorOfDirectoryOpen(error, true);
  }
  directory = reinterpret_cast<DirectoryHandle>(stream);
  return 0;
}

std::uint16_t host::directoryIdentity(DirectoryHandle directory, FileIdentity& identity) {
  struct stat status {};
  if (fstat(posix::descriptorOfDirectory(directory), &status) != 0) return kAccessDenied;
  identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return 0;
}

std::uint16_t host::listDirectory(DirectoryHandle directory, bool followLinks, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* stream = posix::streamOfDirectory(directory);
  const int fd = posix::descriptorOfDirectory(directory);
  errno = 0;
  while (const dirent* record = readdir(stream)) {
    if (!isDotOrDotDot(record->d_name)) entries.push_back(entryOf(fd, *record, followLinks));
    errno = 0;
  }
  if (errno == 0) return 0;
  entries.clear();
  return kAccessDenied;
}

void host::closeDirectory(DirectoryHandle directory) { closedir(posix::streamOfDirectory(directory)); }

}  // namespace platform
