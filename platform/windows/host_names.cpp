// DOS names on a Windows host: command tail, name mapping, existence.
#include "platform/windows/host_names.h"

#include <windows.h>

#include <algorithm>

#include "platform/rules/cp437.h"
#include "platform/rules/dos_errors.h"
#include "platform/rules/name_search.h"
#include "platform/rules/named_arguments.h"
#include "platform/rules/short_string.h"
#include "platform/windows/wide_text.h"

namespace platform::windows {
namespace {

// The tail the arguments made, and what each argument it asked about named.
CommandTail argumentTail;
std::vector<std::optional<std::wstring>> argumentTargets;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::wstring fullPathOf(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
  return full;
}

std::wstring currentDirectory() {
  std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
  directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data()));
  return directory;
}

bool startsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() &&
         CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                              static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upcase(x) == upcase(y); });
}

std::string joined(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  if (!path.empty() && !isSeparator(path.back()) && path.back() != ':') path += '\\';
  path += entry;
  return path;
}

// How the components of a name are spelt: the host name (UTF-8) a
// component spells exactly, and how an entry's name is seen when it is
// compared with a component.
struct Spelling {
  std::string (*exactHostName)(std::string_view component);
  std::string (*seenAs)(std::string_view hostName);
};
std::string asTyped(std::string_view text) { return std::string(text); }
std::string utf8FromCp437(std::string_view component) { return utf8FromWide(wideFromCp437(component)); }
std::string inCp437(std::string_view hostName) { return utf8ToCp437(hostName); }
constexpr Spelling kDosSpelling{utf8FromCp437, inCp437};
constexpr Spelling kHostSpelling{asTyped, asTyped};

std::optional<BY_HANDLE_FILE_INFORMATION> identityOf(const std::string& path) {
  const HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return info;
}

// An entry as Windows lists it: its name, and its short name when it has one.
struct Listed {
  std::string name;
  std::string shortName;
  bool isNamed(std::string_view wanted) const { return name == wanted || shortName == wanted; }
};

// What Windows lists for `pattern` (a folder and "*", or one name).
std::optional<std::vector<Listed>> listed(const std::string& pattern) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(wideFromUtf8(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<Listed> entries;
  do {
    const std::wstring_view name(found.cFileName);
    if (name != L"." && name != L"..") entries.push_back({utf8FromWide(name), utf8FromWide(found.cAlternateFileName)});
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return entries;
}

// Windows finds a name in any case; the exact entry is the one it lists
// under that very spelling (its long name or its short one). What it does
// not list (a device such as NUL, a name in a folder that may not be
// listed) is there when Windows says so.
HostDirectories directoriesFor(const Spelling& spelling) {
  HostDirectories host;
  host.joined = joined;
  host.exactEntry = [&spelling](const std::string& directory, std::string_view name) -> std::optional<std::string> {
    const std::string hostName = spelling.exactHostName(name);
    if (hostName.find_first_of("*?") != std::string::npos) return std::nullopt;  // no wildcards in a name
    std::string path = joined(directory, hostName);
    if (const auto entries = listed(path)) {
      const auto named = [&hostName](const Listed& entry) { return entry.isNamed(hostName); };
      if (std::any_of(entries->begin(), entries->end(), named)) return path;
      return std::nullopt;
    }
    if (GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES) return path;  // NUL, CON, ...
    return std::nullopt;
  };
  host.entriesIgnoringCase = [&spelling](const std::string& directory, std::string_view name) {
    std::vector<std::string> sameName;
    for (const Listed& entry : listed(joined(directory, "*")).value_or(std::vector<Listed>{})) {
      if (equalIgnoringCase(spelling.seenAs(entry.name), name)) sameName.push_back(joined(directory, entry.name));
    }
    return sameName;
  };
  host.isDirectory = [](const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(path.empty() ? "." : path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  };
  host.sameFile = [](const std::string& a, const std::string& b) {
    const auto first = identityOf(a);
    const auto second = identityOf(b);
    return first && second && first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
           first->nFileIndexHigh == second->nFileIndexHigh && first->nFileIndexLow == second->nFileIndexLow;
  };
  return host;
}

std::optional<std::wstring> searched(const std::string& start, std::string_view rest, const Spelling& spelling) {
  const NameSearch found = searchName(start, componentsOf(rest, "\\/"), directoriesFor(spelling));
  if (!found.path) return std::nullopt;
  return wideFromUtf8(*found.path);
}

// A DOS name: "X:" and a "\" after it as Windows reads them.
std::optional<std::wstring> lookedUp(std::string_view dosName) {
  std::string start;
  std::string_view rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':') {
    start = utf8FromCp437(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  if (!rest.empty() && rest.front() == '\\') {
    start += '\\';
    rest.remove_prefix(1);
  }
  return searched(start, rest, kDosSpelling);
}

// The length of a full path's root: "X:\" or "\\server\share\".
std::size_t rootLength(std::string_view full) {
  if (full.size() >= 3 && full[1] == ':' && isSeparator(full[2])) return 3;
  if (!full.starts_with("\\\\")) return 0;
  std::size_t at = 2;
  for (int separators = 0; separators < 2 && at != std::string_view::npos; ++separators) {
    at = full.find('\\', at);
    if (at != std::string_view::npos) ++at;
  }
  return at == std::string_view::npos ? full.size() : at;
}

// An argument as typed: its full path (Windows's own reading of "." and
// ".." and of a drive's current folder), its components by the case rule.
std::optional<std::wstring> lookedUpArgument(const std::string& argument) {
  if (argument.empty()) return std::nullopt;
  std::string full = utf8FromWide(fullPathOf(wideFromUtf8(argument)));
  const std::size_t root = rootLength(full);
  while (full.size() > root && isSeparator(full.back())) full.pop_back();
  if (full.size() == root) return std::nullopt;  // a drive or a root is no file
  return searched(full.substr(0, root), std::string_view(full).substr(root), kHostSpelling);
}

// The path from the current folder, when it lies inside it.
std::string relativeToCurrentDirectory(const std::wstring& fullPath) {
  std::wstring directory = currentDirectory();
  if (!directory.empty() && directory.back() != L'\\') directory += L'\\';
  if (!startsWithIgnoringCase(fullPath, directory)) return std::string();
  return utf8FromWide(std::wstring_view(fullPath).substr(directory.size()));
}

// Looks an argument up once and keeps what it named.
ArgumentOnHost lookUpArgument(const std::string& argument) {
  const std::optional<std::wstring> named = lookedUpArgument(argument);
  argumentTargets.push_back(named);
  const std::wstring path = named.value_or(argument.empty() ? std::wstring() : fullPathOf(wideFromUtf8(argument)));
  const std::wstring lastComponent = path.substr(path.find_last_of(L"\\/") + 1);
  return ArgumentOnHost{named.has_value(),
                        OtherSpellings{relativeToCurrentDirectory(path), utf8FromWide(lastComponent)}};
}

}  // namespace

std::string commandTailFromArguments(const std::vector<std::string>& arguments) {
  argumentTargets.clear();
  argumentTail = commandTailOf(arguments, "/\\", [&arguments](std::size_t i) { return lookUpArgument(arguments[i]); });
  return argumentTail.text;
}

std::optional<std::wstring> hostPathOf(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return std::nullopt;
  if (const auto argument = argumentNamedBy(argumentTail, dosName)) return argumentTargets[*argument];
  return lookedUp(dosName);
}

bool isExistingHostFile(const std::wstring& hostPath) {
  const DWORD attributes = GetFileAttributesW(hostPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  // Opened for nothing but a look: where it leads, and whether it is a device.
  const HANDLE file = CreateFileW(hostPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not to be read
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != 0 &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(file);
  return regular;
}

void forgetNamedArguments() {
  argumentTail = CommandTail{};
  argumentTargets.clear();
}

}  // namespace platform::windows
