// Files on a POSIX host: open, size, read and close, each failure turned
// into its DOS error number here, at the host's edge.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/posix/host_names.h"

namespace platform {
namespace {

std::uint16_t dosErrorOfOpen(int hostError) {
  switch (hostError) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    default: return kAccessDenied;
  }
}

std::uint16_t dosErrorOfRead(int hostError) {
  switch (hostError) {
    case EBADF: return kInvalidHandle;
    case EIO: return kDeviceReadFault;
    case EACCES:
    case EPERM: return kAccessDenied;
    default: return kShortRead;
  }
}

int descriptorOf(host::FileHandle handle) { return static_cast<int>(handle); }

}  // namespace

std::uint16_t host::openFile(std::string_view dosName, bool readOnly, FileHandle& handle) {
  handle = kNoFile;
  const posix::HostPath target = posix::hostPathOf(dosName);
  if (!target.path) return target.missing;
  // Non-blocking, so that a FIFO put in the file's place cannot hang us.
  const int fd = open(target.path->c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? posix::missingPathError(*target.path) : dosErrorOfOpen(errno);
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle = fd;
  return 0;
}

std::uint16_t host::fileSize(FileHandle handle, std::int64_t& bytes) {
  struct stat status {};
  if (fstat(descriptorOf(handle), &status) != 0) return dosErrorOfRead(errno);
  bytes = static_cast<std::int64_t>(status.st_size);
  return 0;
}

std::uint16_t host::readFile(FileHandle handle, void* buffer, std::int64_t bytes) {
  auto* into = static_cast<unsigned char*>(buffer);
  std::int64_t got = 0;
  while (got < bytes) {
    const ssize_t n = read(descriptorOf(handle), into + got, static_cast<std::size_t>(bytes - got));
    if (n > 0) {
      got += n;
    } else if (n == 0) {
      return kShortRead;
    } else if (errno != EINTR) {
      return dosErrorOfRead(errno);
    }
  }
  return 0;
}

std::uint16_t host::closeFile(FileHandle handle) {
  return close(descriptorOf(handle)) != 0 && errno != EINTR ? kInvalidHandle : 0;
}

bool host::fileExists(std::string_view dosName) {
  const posix::HostPath target = posix::hostPathOf(dosName);
  return target.path && posix::isExistingHostFile(*target.path);
}

}  // namespace platform
