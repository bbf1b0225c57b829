// DOS names on a Windows host: command tail, name mapping, existence.
#include "platform/windows/host_names.h"

#include <windows.h>

#include <algorithm>

#include "platform/dos_names.h"
#include "platform/short_string.h"
#include "platform/windows/wide_text.h"

namespace platform::windows {
namespace {

constexpr std::size_t kLongestDosName = 79;

// An argument under the DOS form the program will see for it, and the
// file it named, or none.
struct NamedFile {
  std::string dosName;
  std::optional<std::wstring> path;
};
std::vector<NamedFile> namedFiles;

// What the normaliser makes of a name: each component cut to 8.3, a-z
// upper-cased, separators kept.
std::string normalisedDosName(std::string_view name) {
  std::string normalised;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= name.size(); ++at) {
    if (at < name.size() && name[at] != '\\' && name[at] != ':') continue;
    normalised += shortenComponent(name.substr(start, at - start)).view();
    if (at < name.size()) normalised += name[at];
    start = at + 1;
  }
  for (char& c : normalised) c = upcase(c);
  return normalised;
}

// A host path as DOS shows it: "\" between components, no blanks.
std::string dosFormOf(std::wstring_view hostPath) {
  std::string form = cp437FromWide(hostPath);
  std::replace(form.begin(), form.end(), '/', '\\');
  std::erase_if(form, [](char c) { return c == ' ' || c == '\t'; });
  return normalisedDosName(form);
}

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

// The DOS form of a named path, short enough for the file specification:
// as typed, else relative to the current directory, else the name alone.
std::string fittingDosFormOf(const std::wstring& argument, const std::wstring& fullPath) {
  std::string form = dosFormOf(argument);
  if (form.size() <= kLongestDosName) return form;
  std::wstring directory = currentDirectory();
  if (!directory.empty() && directory.back() != L'\\') directory += L'\\';
  if (startsWithIgnoringCase(fullPath, directory)) {
    form = dosFormOf(std::wstring_view(fullPath).substr(directory.size()));
    if (form.size() <= kLongestDosName) return form;
  }
  return dosFormOf(std::wstring_view(fullPath).substr(fullPath.find_last_of(L"\\/") + 1));
}

std::wstring joined(const std::wstring& directory, std::wstring_view entry) {
  std::wstring path = directory;
  if (!path.empty() && path.back() != L'\\' && path.back() != L':') path += L'\\';
  path += entry;
  return path;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The entry of `directory` that a DOS component stands for: its own name
// (Windows ignores case), never another by its 8.3 cut.
std::optional<std::wstring> entryFor(const std::wstring& directory, std::string_view component) {
  const std::wstring exact = joined(directory, wideFromCp437(component));
  if (exists(exact)) return exact;
  return std::nullopt;
}

std::optional<std::wstring> lookedUp(std::string_view dosName) {
  std::wstring path;
  std::string_view rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':') {
    path = wideFromCp437(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  if (!rest.empty() && rest.front() == '\\') {
    path += L'\\';
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;  // a drive or the root is no file
  for (;;) {
    const std::size_t end = std::min(rest.find('\\'), rest.size());
    const std::string_view component = rest.substr(0, end);
    if (component.empty()) return std::nullopt;
    if (component == "." || component == "..") {
      path = joined(path, wideFromCp437(component));
    } else {
      const auto entry = entryFor(path, component);
      if (!entry) return std::nullopt;
      path = *entry;
    }
    if (end == rest.size()) return path;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::string commandTailFromArguments(const std::vector<std::wstring>& arguments) {
  std::string tail;
  for (const std::wstring& argument : arguments) {
    std::string passed;
    if (!argument.empty() && exists(argument)) {
      const std::wstring fullPath = fullPathOf(argument);
      passed = fittingDosFormOf(argument, fullPath);
      namedFiles.push_back(NamedFile{passed, fullPath});
    } else if (argument.find_first_of(L"/\\", 1) != std::wstring::npos ||
               argument.find_first_of(L" \t") != std::wstring::npos) {
      // A path, or a name with a blank: one parameter, naming nothing.
      passed = dosFormOf(argument);
      namedFiles.push_back(NamedFile{passed.substr(0, kLongestDosName), std::nullopt});
    } else {
      passed = cp437FromWide(argument);
      // A "/" leading a name that names nothing makes it a switch.
      if (!passed.empty() && passed.front() != '/') {
        namedFiles.push_back(NamedFile{normalisedDosName(passed.substr(0, kLongestDosName)), std::nullopt});
      }
    }
    tail += ' ';
    tail += passed;
  }
  return tail;
}

std::optional<std::wstring> hostPathOf(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string normalised = normalisedDosName(dosName);
  for (const NamedFile& named : namedFiles) {
    if (named.dosName == normalised) return named.path;
  }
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

void forgetNamedArguments() { namedFiles.clear(); }

}  // namespace platform::windows
