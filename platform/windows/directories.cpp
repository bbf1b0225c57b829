// Directories on a Windows host, for walking trees: each entry with what
// it names; a link or junction is told by its reparse point and followed
// once to find what it names.
#include <windows.h>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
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

std::wstring withSeparator(std::wstring path) {
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/' && path.back() != L':') path += L'\\';
  return path;
}

}  // namespace

bool host::isDirectory(std::string_view hostPath) {
  return kindOfAttributes(GetFileAttributesW(windows::wideFromUtf8(hostPath).c_str())) == NodeKind::directory;
}

std::uint16_t host::listDirectory(std::string_view hostPath, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  const std::wstring directory = withSeparator(windows::wideFromUtf8(hostPath));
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
    entry.target = entry.isLink ? targetOfLink(directory + found.cFileName) : kindOfAttributes(found.dwFileAttributes);
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error == ERROR_NO_MORE_FILES) return 0;
  entries.clear();
  return kAccessDenied;
}

}  // namespace platform
