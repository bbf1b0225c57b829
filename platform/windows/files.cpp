// Files on a Windows host: open, size, read and close, each failure turned
// into its DOS error number here, at the host's edge.
#include <windows.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "platform/rules/temporary_names.h"
#include "platform/windows/directory_paths.h"
#include "platform/windows/ending_cleanup.h"
#include "platform/windows/host_names.h"
#include "platform/windows/streams.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// Windows kept the DOS numbers for the errors DOS had; the rest are mapped.
std::uint16_t dosErrorOfOpen(DWORD hostError) {
  switch (hostError) {
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyOpenFiles;
    default: return kAccessDenied;
  }
}

}  // namespace

// The causes DOS had no number for keep Windows's, which are the same.
std::uint16_t windows::hostErrorOfOpen(DWORD hostError) {
  switch (hostError) {
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_CANT_RESOLVE_FILENAME: return static_cast<std::uint16_t>(hostError);
    default: return dosErrorOfOpen(hostError);
  }
}

namespace {

// A read that fails is a read fault, whatever the host's reason; only a
// handle that is not open is told apart.
std::uint16_t dosErrorOfRead(DWORD hostError) {
  return hostError == ERROR_INVALID_HANDLE ? kInvalidHandle : kDeviceReadFault;
}

HANDLE handleOf(host::FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// The handles whose reads have met the end of their input. A console gives
// more after each Ctrl-Z line, a named pipe after a new writer comes: the
// first end is the end, for every later read of the handle.
class InputEnds {
 public:
  bool reached(host::FileHandle handle) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_.contains(handle);
  }
  void note(host::FileHandle handle) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_.insert(handle);
  }
  // A closed handle's value may come again for another file.
  void forget(host::FileHandle handle) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_.erase(handle);
  }

 private:
  std::mutex mutex_;
  std::set<host::FileHandle> ended_;
};

InputEnds inputEnds;

// One ReadFile: false when it failed; an end (0 bytes, or a pipe whose
// writer is gone) is remembered as the end from then on.
bool readOnce(host::FileHandle handle, void* into, DWORD asked, DWORD& got) {
  got = 0;
  if (inputEnds.reached(handle)) return true;
  if (!ReadFile(handleOf(handle), into, asked, &got, nullptr)) {
    if (GetLastError() != ERROR_BROKEN_PIPE) return false;
    got = 0;
  }
  if (got == 0) inputEnds.note(handle);
  return true;
}

// A disk file: 0, or the failure as `errorOf` names the host's cause.
std::uint16_t openDiskFile(const std::wstring& hostPath, bool readOnly, host::FileHandle& handle,
                           std::uint16_t (*errorOf)(DWORD) = dosErrorOfOpen) {
  handle = host::kNoFile;
  const DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const HANDLE file = CreateFileW(hostPath.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errorOf(GetLastError());
  if (GetFileType(file) != FILE_TYPE_DISK) {  // a device such as NUL or CON is no file
    CloseHandle(file);
    return kAccessDenied;
  }
  handle = reinterpret_cast<host::FileHandle>(file);
  return 0;
}

}  // namespace

std::uint16_t host::createNewFile(std::string_view hostPath, NewFile& file) {
  file = NewFile{};
  file.path = std::string(hostPath);
  const DWORD attributes = GetFileAttributesW(windows::wideFromUtf8(hostPath).c_str());
  // A directory is no file to replace, and a read-only file is left as it is.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    return kAccessDenied;
  }
  return createBeside(file.path, "\\/:", GetCurrentProcessId(),
                      [&](const std::string& temporary) -> std::optional<std::uint16_t> {
                        const HANDLE created = CreateFileW(windows::wideFromUtf8(temporary).c_str(), GENERIC_WRITE, 0,
                                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
                        if (created == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) return std::nullopt;
                        if (created == INVALID_HANDLE_VALUE) return dosErrorOfOpen(GetLastError());
                        windows::removeOnEnding(temporary);
                        file.handle = reinterpret_cast<FileHandle>(created);
                        file.temporaryPath = temporary;
                        return 0;
                      });
}

std::uint16_t host::writeNewFile(const NewFile& file, std::string_view bytes) {
  return windows::writeAll(handleOf(file.handle), bytes) ? 0 : kDeviceWriteFault;
}

std::uint16_t host::keepNewFile(NewFile& file) {
  const HANDLE written = handleOf(file.handle);
  file.handle = kNoFile;
  std::uint16_t error = FlushFileBuffers(written) ? 0 : kDeviceWriteFault;
  if (!CloseHandle(written) && error == 0) error = kDeviceWriteFault;
  const std::wstring temporary = windows::wideFromUtf8(file.temporaryPath);
  if (error == 0 && !MoveFileExW(temporary.c_str(), windows::wideFromUtf8(file.path).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = dosErrorOfOpen(GetLastError());
  }
  if (error != 0) DeleteFileW(temporary.c_str());
  windows::removeOnEnding("");
  return error;
}

void host::discardNewFile(NewFile& file) {
  if (file.handle != kNoFile) CloseHandle(handleOf(file.handle));
  file.handle = kNoFile;
  DeleteFileW(windows::wideFromUtf8(file.temporaryPath).c_str());
  windows::removeOnEnding("");
}

std::uint16_t host::openFile(std::string_view dosName, bool readOnly, FileHandle& handle) {
  handle = kNoFile;
  const auto hostPath = windows::hostPathOf(dosName);
  if (!hostPath) return kFileNotFound;
  return openDiskFile(*hostPath, readOnly, handle);
}

std::uint16_t host::openHostFile(std::string_view hostPath, FileHandle& handle) {
  return openDiskFile(windows::wideFromUtf8(hostPath), true, handle, windows::hostErrorOfOpen);
}

std::uint16_t host::openHostRegularFile(std::string_view hostPath, FileHandle& handle) {
  return openHostFile(hostPath, handle);  // a disk file or nothing, as every file opened here
}

// A link is listed as a file only when links are followed: no need to ask.
std::uint16_t host::openFileIn(DirectoryHandle directory, std::string_view name, bool, OpenedFile& file) {
  file = OpenedFile{};
  const std::wstring path = windows::withSeparator(windows::pathOfDirectory(directory)) + windows::wideFromUtf8(name);
  if (const std::uint16_t error = openDiskFile(path, true, file.handle, windows::hostErrorOfOpen)) {
    return error;
  }
  if (const std::uint16_t error = fileSize(file.handle, file.size)) {
    closeFile(file.handle);
    file.handle = kNoFile;
    return error;
  }
  return 0;
}

host::PathKind host::pathKind(std::string_view hostPath) {
  const DWORD attributes = GetFileAttributesW(windows::wideFromUtf8(hostPath).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ? PathKind::other
                                                                                : PathKind::regularFile;
}

host::FileHandle host::standardInput() { return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE)); }

std::uint16_t host::readSome(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got) {
  DWORD n = 0;
  got = 0;
  if (!readOnce(handle, buffer, static_cast<DWORD>(bytes), n)) return dosErrorOfRead(GetLastError());
  got = n;
  return 0;
}

std::uint16_t host::fileSize(FileHandle handle, std::int64_t& bytes) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handleOf(handle), &size)) return dosErrorOfRead(GetLastError());
  bytes = size.QuadPart;
  return 0;
}

// Windows has no file system whose files' sizes are not their lengths.
bool host::sizeIsLength(FileHandle) { return true; }

std::uint16_t host::readFile(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got) {
  auto* into = static_cast<unsigned char*>(buffer);
  got = 0;
  while (got < bytes) {
    constexpr std::int64_t kLargestRead = 1 << 30;
    const auto asked = static_cast<DWORD>(bytes - got < kLargestRead ? bytes - got : kLargestRead);
    DWORD n = 0;
    if (!readOnce(handle, into + got, asked, n)) return dosErrorOfRead(GetLastError());
    if (n == 0) return kShortRead;
    got += n;
  }
  return 0;
}

std::uint16_t host::readFileAt(FileHandle handle, std::int64_t offset, void* buffer, std::int64_t bytes,
                               std::int64_t& got) {
  auto* into = static_cast<unsigned char*>(buffer);
  got = 0;
  while (got < bytes) {
    constexpr std::int64_t kLargestRead = 1 << 30;
    const auto asked = static_cast<DWORD>(bytes - got < kLargestRead ? bytes - got : kLargestRead);
    OVERLAPPED at{};
    const auto from = static_cast<std::uint64_t>(offset + got);
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD n = 0;
    if (!ReadFile(handleOf(handle), into + got, asked, &n, &at)) {
      const DWORD error = GetLastError();
      return error == ERROR_HANDLE_EOF ? kShortRead : dosErrorOfRead(error);
    }
    if (n == 0) return kShortRead;
    got += n;
  }
  return 0;
}

// Windows tells no program what its cache holds: every file is read as
// one that is cached, and the cache manager finds the order for itself.
bool host::inPageCache(FileHandle, std::int64_t, std::int64_t) { return true; }
void host::adviseReadingInOrder(FileHandle) {}

std::uint16_t host::closeFile(FileHandle handle) {
  inputEnds.forget(handle);
  return CloseHandle(handleOf(handle)) ? 0 : kInvalidHandle;
}

bool host::fileExists(std::string_view dosName) {
  const auto hostPath = windows::hostPathOf(dosName);
  return hostPath && windows::isExistingHostFile(*hostPath);
}

}  // namespace platform
