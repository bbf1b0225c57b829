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

std::uint16_t openRegularFile(const std::string& hostPath, bool readOnly, host::FileHandle& handle) {
  handle = host::kNoFile;
  // Non-blocking, so that a FIFO put in the file's place cannot hang us.
  const int fd = open(hostPath.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? posix::missingPathError(hostPath) : dosErrorOfOpen(errno);
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle = fd;
  return 0;
}

}  // namespace

std::uint16_t host::openFile(std::string_view dosName, bool readOnly, FileHandle& handle) {
  handle = kNoFile;
  const posix::HostPath target = posix::hostPathOf(dosName);
  if (!target.path) return target.missing;
  return openRegularFile(*target.path, readOnly, handle);
}

std::uint16_t host::openHostFile(std::string_view hostPath, FileHandle& handle) {
  return openRegularFile(std::string(hostPath), true, handle);
}

host::PathKind host::pathKind(std::string_view hostPath) {
  struct stat status {};
  if (stat(std::string(hostPath).c_str(), &status) != 0) return PathKind::missing;
  return S_ISREG(status.st_mode) ? PathKind::regularFile : PathKind::other;
}

host::FileHandle host::standardInput() { return STDIN_FILENO; }

std::uint16_t host::fileSize(FileHandle handle, std::int64_t& bytes) {
  struct stat status {};
  if (fstat(descriptorOf(handle), &status) != 0) return dosErrorOfRead(errno);
  bytes = static_cast<std::int64_t>(status.st_size);
  return 0;
}

std::uint16_t host::readFile(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got) {
  auto* into = static_cast<unsigned char*>(buffer);
  got = 0;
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

std::uint16_t host::readFileAt(FileHandle handle, std::int64_t offset, void* buffer, std::int64_t bytes,
                                std::int64_t& got) {
  auto* into = static_cast<unsigned char*>(buffer);
  got = 0;
  while (got < bytes) {
    const ssize_t n = pread(descriptorOf(handle), into + got, static_cast<std::size_t>(bytes - got), offset + got);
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

std::uint16_t host::readSome(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = read(descriptorOf(handle), buffer, static_cast<std::size_t>(bytes));
    if (n >= 0) {
      got = n;
      return 0;
    }
    if (errno != EINTR) return dosErrorOfRead(errno);
  }
}

std::uint16_t host::closeFile(FileHandle handle) {
  return close(descriptorOf(handle)) != 0 && errno != EINTR ? kInvalidHandle : 0;
}

bool host::fileExists(std::string_view dosName) {
  const posix::HostPath target = posix::hostPathOf(dosName);
  return target.path && posix::isExistingHostFile(*target.path);
}

}  // namespace platform
