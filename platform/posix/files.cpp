// Files on a POSIX host: open, size, read and close, each failure turned
// into its DOS error number here, at the host's edge.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/host.h"
#include "platform/posix/descriptor_wait.h"
#include "platform/posix/directory_handles.h"
#include "platform/posix/ending_cleanup.h"
#include "platform/posix/file_systems.h"
#include "platform/posix/host_names.h"
#include "platform/posix/page_cache.h"
#include "platform/posix/screen_output.h"
#include "platform/rules/dos_errors.h"
#include "platform/rules/temporary_names.h"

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

// The host's cause as the script front names it: DOS's numbers where DOS
// had one, and the causes DOS had no number for.
std::uint16_t hostErrorOfOpen(int hostError) {
  switch (hostError) {
    case ENOTDIR: return kNotADirectory;
    case ENAMETOOLONG: return kNameTooLong;
    case ELOOP: return kTooManyLinks;
    case ENOMEM: return kHeapOverflow;
    default: return dosErrorOfOpen(hostError);
  }
}

// A read that fails is a read fault, whatever the host's reason; only a
// descriptor that is not open is told apart.
std::uint16_t dosErrorOfRead(int hostError) { return hostError == EBADF ? kInvalidHandle : kDeviceReadFault; }

int descriptorOf(host::FileHandle handle) { return static_cast<int>(handle); }

// The descriptors whose reads have met the end of their input. A terminal
// gives more after each Ctrl-D, a FIFO after a new writer comes: the first
// end is the end, for every later read of the descriptor.
class InputEnds {
 public:
  bool reached(int fd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_.contains(fd);
  }
  void note(int fd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_.insert(fd);
  }
  // A closed descriptor's number may come again for another file.
  void forget(int fd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_.erase(fd);
  }

 private:
  std::mutex mutex_;
  std::set<int> ended_;
};

InputEnds inputEnds;

// One read(): what it gave, an end remembered as the end from then on.
ssize_t readOnce(int fd, void* into, std::int64_t bytes) {
  if (inputEnds.reached(fd)) return 0;
  const ssize_t n = read(fd, into, static_cast<std::size_t>(bytes));
  if (n == 0) inputEnds.note(fd);
  return n;
}

// A regular file opened as `open_` opens it, non-blocking so that a FIFO
// put in the file's place cannot hang us: the descriptor, or -1 with errno
// set (EACCES for anything that is no regular file).
template <typename Open>
int openRegularDescriptor(Open open_, struct stat& status) {
  const int fd = open_(O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  // Reads of a regular file never wait, whatever O_NONBLOCK says: it stays.
  return fd;
}

int openRegularByPath(const std::string& hostPath, int access) {
  struct stat status {};
  return openRegularDescriptor([&](int flags) { return open(hostPath.c_str(), access | flags); }, status);
}

// Whether files of the device live on a pseudo file system, asked once a
// device: a tree's files share a few devices, and asking costs a call.
class PseudoDevices {
 public:
  bool holds(int fd, dev_t device) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (const auto known = pseudo_.find(device); known != pseudo_.end()) return known->second;
    }
    const bool pseudo = posix::onPseudoFileSystem(fd);
    const std::lock_guard<std::mutex> lock(mutex_);
    pseudo_.emplace(device, pseudo);
    return pseudo;
  }

 private:
  std::mutex mutex_;
  std::map<dev_t, bool> pseudo_;
};

PseudoDevices pseudoDevices;

bool isStream(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

// A stream is opened as a reader of it would: a FIFO waits for its writer.
std::uint16_t openStream(const std::string& hostPath, host::FileHandle& handle) {
  handle = host::kNoFile;
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return hostErrorOfOpen(errno);
  struct stat status {};
  if (fstat(fd, &status) != 0 || !isStream(status.st_mode)) {
    close(fd);
    return kAccessDenied;
  }
  handle = fd;
  return 0;
}

// What a new file replaces: the file a link points to, not the link.
std::string replacedPath(const std::string& hostPath) {
  char resolved[PATH_MAX];
  return realpath(hostPath.c_str(), resolved) != nullptr ? std::string(resolved) : hostPath;
}

// A FIFO or character device takes the bytes as they come.
std::uint16_t openStreamForWriting(const std::string& path, host::NewFile& file) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return dosErrorOfOpen(errno);
  file.handle = fd;
  return 0;
}

}  // namespace

std::uint16_t host::createNewFile(std::string_view hostPath, NewFile& file) {
  file = NewFile{};
  file.path = replacedPath(std::string(hostPath));
  struct stat existing {};
  const bool exists = stat(file.path.c_str(), &existing) == 0;
  if (exists && isStream(existing.st_mode)) return openStreamForWriting(file.path, file);
  if (exists && !S_ISREG(existing.st_mode)) return kAccessDenied;
  // A file this user may not write, or another's, is left as it is: the
  // new one would take its place as this user's, the old owner lost.
  if (exists && (access(file.path.c_str(), W_OK) != 0 || existing.st_uid != geteuid())) return kAccessDenied;
  // Permissions as the umask gives them, or as the replaced file had them.
  const mode_t mode = exists ? existing.st_mode & 07777 : 0666;
  return createBeside(file.path, "/", static_cast<std::uint64_t>(getpid()),
                      [&](const std::string& temporary) -> std::optional<std::uint16_t> {
                        const int fd =
                            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
                        if (fd < 0 && errno == EEXIST) return std::nullopt;
                        if (fd < 0) return errno == ENOENT ? kPathNotFound : dosErrorOfOpen(errno);
                        posix::removeOnEnding(temporary);
                        if (exists) fchmod(fd, mode);
                        file.handle = fd;
                        file.temporaryPath = temporary;
                        return 0;
                      });
}

std::uint16_t host::writeNewFile(const NewFile& file, std::string_view bytes) {
  return posix::writeAll(descriptorOf(file.handle), bytes) ? 0 : kDeviceWriteFault;
}

std::uint16_t host::keepNewFile(NewFile& file) {
  const int fd = descriptorOf(file.handle);
  file.handle = kNoFile;
  if (file.temporaryPath.empty()) return close(fd) != 0 && errno != EINTR ? kDeviceWriteFault : 0;
  // On the disk before it takes the name, so that not even a crash leaves
  // the name on a part of it; a failed close may be the write's failure.
  std::uint16_t error = fsync(fd) != 0 && errno != EINVAL && errno != EROFS ? kDeviceWriteFault : 0;
  if (close(fd) != 0 && errno != EINTR && error == 0) error = kDeviceWriteFault;
  if (error == 0 && rename(file.temporaryPath.c_str(), file.path.c_str()) != 0) error = dosErrorOfOpen(errno);
  if (error != 0) unlink(file.temporaryPath.c_str());
  posix::removeOnEnding("");
  return error;
}

void host::discardNewFile(NewFile& file) {
  if (file.handle != kNoFile) close(descriptorOf(file.handle));
  file.handle = kNoFile;
  if (file.temporaryPath.empty()) return;
  unlink(file.temporaryPath.c_str());
  posix::removeOnEnding("");
}

std::uint16_t host::openFile(std::string_view dosName, bool readOnly, FileHandle& handle) {
  handle = kNoFile;
  const posix::HostPath target = posix::hostPathOf(dosName);
  if (!target.path) return target.missing;
  const int fd = openRegularByPath(*target.path, readOnly ? O_RDONLY : O_RDWR);
  if (fd < 0) return errno == ENOENT ? posix::missingPathError(*target.path) : dosErrorOfOpen(errno);
  handle = fd;
  return 0;
}

std::uint16_t host::openHostFile(std::string_view hostPath, FileHandle& handle) {
  handle = kNoFile;
  const std::string path(hostPath);
  if (pathKind(path) == PathKind::stream) return openStream(path, handle);
  return openHostRegularFile(path, handle);
}

std::uint16_t host::openHostRegularFile(std::string_view hostPath, FileHandle& handle) {
  handle = kNoFile;
  const int fd = openRegularByPath(std::string(hostPath), O_RDONLY);
  if (fd < 0) return hostErrorOfOpen(errno);
  handle = fd;
  return 0;
}

std::uint16_t host::openFileIn(DirectoryHandle directory, std::string_view name, bool followLink, OpenedFile& file) {
  file = OpenedFile{};
  // An entry's name is at most NAME_MAX bytes: ended here without an
  // allocation a file.
  if (name.size() > NAME_MAX) return kNameTooLong;
  char entry[NAME_MAX + 1];
  name.copy(entry, name.size());
  entry[name.size()] = '\0';
  const int at = posix::descriptorOfDirectory(directory);
  struct stat status {};
  const int fd = openRegularDescriptor(
      [&](int flags) { return openat(at, entry, O_RDONLY | flags | (followLink ? 0 : O_NOFOLLOW)); }, status);
  if (fd < 0) return !followLink && errno == ELOOP ? kAccessDenied : hostErrorOfOpen(errno);
  file.handle = fd;
  file.size = static_cast<std::int64_t>(status.st_size);
  file.sizeIsLength = !pseudoDevices.holds(fd, status.st_dev);
  return 0;
}

host::PathKind host::pathKind(std::string_view hostPath) {
  struct stat status {};
  if (stat(std::string(hostPath).c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::unreachable;
  }
  if (S_ISREG(status.st_mode)) return PathKind::regularFile;
  return isStream(status.st_mode) ? PathKind::stream : PathKind::other;
}

host::FileHandle host::standardInput() { return STDIN_FILENO; }

std::uint16_t host::fileSize(FileHandle handle, std::int64_t& bytes) {
  struct stat status {};
  if (fstat(descriptorOf(handle), &status) != 0) return dosErrorOfRead(errno);
  bytes = static_cast<std::int64_t>(status.st_size);
  return 0;
}

bool host::sizeIsLength(FileHandle handle) { return !posix::onPseudoFileSystem(descriptorOf(handle)); }

std::uint16_t host::readFile(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got) {
  auto* into = static_cast<unsigned char*>(buffer);
  got = 0;
  while (got < bytes) {
    const ssize_t n = readOnce(descriptorOf(handle), into + got, bytes - got);
    if (n > 0) {
      got += n;
    } else if (n == 0) {
      return kShortRead;
    } else if (const int error = errno; !posix::waitsAndRetries(descriptorOf(handle), error, POLLIN)) {
      return dosErrorOfRead(error);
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

bool host::inPageCache(FileHandle handle, std::int64_t offset, std::int64_t bytes) {
  return posix::inPageCache(descriptorOf(handle), offset, bytes);
}

void host::adviseReadingInOrder(FileHandle handle) { posix::adviseSequential(descriptorOf(handle)); }

std::uint16_t host::readSome(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = readOnce(descriptorOf(handle), buffer, bytes);
    if (n >= 0) {
      got = n;
      return 0;
    }
    const int error = errno;
    if (!posix::waitsAndRetries(descriptorOf(handle), error, POLLIN)) return dosErrorOfRead(error);
  }
}

std::uint16_t host::closeFile(FileHandle handle) {
  inputEnds.forget(descriptorOf(handle));
  return close(descriptorOf(handle)) != 0 && errno != EINTR ? kInvalidHandle : 0;
}

bool host::fileExists(std::string_view dosName) {
  const posix::HostPath target = posix::hostPathOf(dosName);
  return target.path && posix::isExistingHostFile(*target.path);
}

}  // namespace platform
