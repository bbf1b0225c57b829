// Files on a Windows host: open, size, read and close, each failure turned
// into its DOS error number here, at the host's edge.
#include <windows.h>

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/windows/host_names.h"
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

// A read that fails is a read fault, whatever the host's reason; only a
// handle that is not open is told apart.
std::uint16_t dosErrorOfRead(DWORD hostError) {
  return hostError == ERROR_INVALID_HANDLE ? kInvalidHandle : kDeviceReadFault;
}

HANDLE handleOf(host::FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

std::uint16_t openDiskFile(const std::wstring& hostPath, bool readOnly, host::FileHandle& handle) {
  handle = host::kNoFile;
  const DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const HANDLE file = CreateFileW(hostPath.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return dosErrorOfOpen(GetLastError());
  if (GetFileType(file) != FILE_TYPE_DISK) {  // a device such as NUL or CON is no file
    CloseHandle(file);
    return kAccessDenied;
  }
  handle = reinterpret_cast<host::FileHandle>(file);
  return 0;
}

}  // namespace

std::uint16_t host::openFile(std::string_view dosName, bool readOnly, FileHandle& handle) {
  handle = kNoFile;
  const auto hostPath = windows::hostPathOf(dosName);
  if (!hostPath) return kFileNotFound;
  return openDiskFile(*hostPath, readOnly, handle);
}

std::uint16_t host::openHostFile(std::string_view hostPath, FileHandle& handle) {
  return openDiskFile(windows::wideFromUtf8(hostPath), true, handle);
}

std::uint16_t host::openHostRegularFile(std::string_view hostPath, FileHandle& handle) {
  return openDiskFile(windows::wideFromUtf8(hostPath), true, handle);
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
  if (!ReadFile(handleOf(handle), buffer, static_cast<DWORD>(bytes), &n, nullptr)) {
    // A pipe whose writer is gone has simply ended.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : dosErrorOfRead(GetLastError());
  }
  got = n;
  return 0;
}

std::uint16_t host::fileSize(FileHandle handle, std::int64_t& bytes) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handleOf(handle), &size)) return dosErrorOfRead(GetLastError());
  bytes = size.QuadPart;
  return 0;
}

std::uint16_t host::readFile(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got) {
  auto* into = static_cast<unsigned char*>(buffer);
  got = 0;
  while (got < bytes) {
    constexpr std::int64_t kLargestRead = 1 << 30;
    const auto asked = static_cast<DWORD>(bytes - got < kLargestRead ? bytes - got : kLargestRead);
    DWORD n = 0;
    if (!ReadFile(handleOf(handle), into + got, asked, &n, nullptr)) return dosErrorOfRead(GetLastError());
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

std::uint16_t host::closeFile(FileHandle handle) { return CloseHandle(handleOf(handle)) ? 0 : kInvalidHandle; }

bool host::fileExists(std::string_view dosName) {
  const auto hostPath = windows::hostPathOf(dosName);
  return hostPath && windows::isExistingHostFile(*hostPath);
}

}  // namespace platform
