// Directories on a Windows host, for walking trees: each entry with what
// it names; a link or junction is told by its reparse point and, when
// links are followed, followed once to find what it names. Windows opens
// nothing relative to a directory by its own calls: a directory handle
// holds the directory's whole path, and its entries are opened by theirs.
#include <windows.h>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "platform/windows/directory_paths.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

host::NodeKind kindOfAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return host::NodeKind::missing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return host::NodeKind::directory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return host::NodeKind::special;
  return host::NodeKind::regularFile;
}

// What a link names: asked through the link, which opens what it leads to.
host::NodeKind targetOfLink(const std::wstring& path) {
  const HANDLE target = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return host::NodeKind::missing;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(target, &information) != 0;
  CloseHandle(target);
  return known ? kindOfAttributes(information.dwFileAttributes) : host::NodeKind::missing;
}

bool isDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool host::isDirectory(std::string_view hostPath) {
  return kindOfAttributes(GetFileAttributesW(windows::wideFromUtf8(hostPath).c_str())) == NodeKind::directory;
}

std::uint16_t host::openDirectory(DirectoryHandle parent, std::string_view name, bool followLink,
                                  DirectoryHandle& directory) {
  directory = kNoDirectory;
  const bool byPath = parent == kNoDirectory;
  std::wstring path = windows::wideFromUtf8(name);
  if (!byPath) path = windows::withSeparator(windows::pathOfDirectory(parent)) + path;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return windows::hostErrorOfOpen(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return kNotADirectory;
  if (!byPath && !followLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kNotADirectory;
  directory = windows::handleOfDirectoryPath(std::move(path));
  return 0;
}

std::uint16_t host::directoryIdentity(DirectoryHandle directory, FileIdentity& identity) {
  const HANDLE opened = CreateFileW(windows::pathOfDirectory(directory).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return windows::hostErrorOfOpen(GetLastError());
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(opened, &information) != 0;
  CloseHandle(opened);
  if (!known) return kAccessDenied;
  identity = {information.dwVolumeSerialNumber,
              (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  return 0;
}

std::uint16_t host::listDirectory(DirectoryHandle handle, bool followLinks, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  const std::wstring directory = windows::withSeparator(windows::pathOfDirectory(handle));
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((directory + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return 0;  // not even "." in it: a drive's empty root
    return error == ERROR_ACCESS_DENIED ? kAccessDenied : kPathNotFound;
  }
  do {
    if (isDotOrDotDot(found.cFileName)) continue;
    DirectoryEntry entry;
    entry.name = windows::utf8FromWide(found.cFileName);
    entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                   (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    if (!entry.isLink) {
      entry.target = kindOfAttributes(found.dwFileAttributes);
    } else if (followLinks) {
      entry.target = targetOfLink(directory + found.cFileName);
    }
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error == ERROR_NO_MORE_FILES) return 0;
  entries.clear();
  return kAccessDenied;
}

void host::closeDirectory(DirectoryHandle directory) { windows::forgetDirectoryPath(directory); }

}  // namespace platform
