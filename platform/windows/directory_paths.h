// A walk's directory handle on a Windows host: the directory's whole
// path, held for as long as the handle is open; and the host's causes of a
// failed open, as the script front names them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace platform::windows {

inline host::DirectoryHandle handleOfDirectoryPath(std::wstring path) {
  return reinterpret_cast<host::DirectoryHandle>(new std::wstring(std::move(path)));
}
inline const std::wstring& pathOfDirectory(host::DirectoryHandle directory) {
  return *reinterpret_cast<const std::wstring*>(directory);
}
inline void forgetDirectoryPath(host::DirectoryHandle directory) { delete reinterpret_cast<std::wstring*>(directory); }

// The path with a separator at its end, for a name to follow.
inline std::wstring withSeparator(std::wstring path) {
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/' && path.back() != L':') path += L'\\';
  return path;
}

// In files.cpp.
std::uint16_t hostErrorOfOpen(DWORD hostError);

}  // namespace platform::windows
