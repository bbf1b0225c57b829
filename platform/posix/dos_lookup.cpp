// DOS names looked up among host names, one component at a time.
#include "platform/posix/dos_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/short_string.h"

namespace platform::posix {
namespace {

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return Identity{status.st_dev, status.st_ino};
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.empty() ? "." : path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isEntry(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// A DOS component as the host name it spells: ASCII as it is, the
// other codes as the glyphs they show.
std::string hostNameOf(std::string_view component) {
  std::string name;
  for (char c : component) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      name.push_back(c);
    } else {
      name.append(cp437ToUtf8(code));
    }
  }
  return name;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upcase(x) == upcase(y); });
}

std::string joined(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(entry);
  return path;
}

// The one file among the candidates, or nothing when there are several;
// entries that reach the same file (links to it) are one.
std::optional<std::string> onlyFileOf(const std::vector<std::string>& candidates) {
  if (candidates.empty()) return std::nullopt;
  const auto first = identityOf(candidates.front());
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    if (!first || identityOf(candidates[i]) != first) return std::nullopt;
  }
  return candidates.front();
}

// The entry of `directory` a DOS component stands for. Its exact name is
// tried first, so a directory that may be entered but not listed still
// yields the names inside it.
std::optional<std::string> entryFor(const std::string& directory, std::string_view component) {
  const std::string exact = joined(directory, hostNameOf(component));
  if (isEntry(exact)) return exact;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::vector<std::string> sameName;
  std::vector<std::string> sameShortForm;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view hostName(entry->d_name);
    if (hostName == "." || hostName == "..") continue;
    const std::string dosForm = utf8ToCp437(hostName);
    if (equalIgnoringCase(dosForm, component)) {
      sameName.push_back(joined(directory, hostName));
    } else if (upcased(shortenComponent(dosForm)) == component) {
      sameShortForm.push_back(joined(directory, hostName));
    }
  }
  closedir(listing);
  return sameName.empty() ? onlyFileOf(sameShortForm) : onlyFileOf(sameName);
}

HostPath notFound(bool isLastComponent) {
  return HostPath{std::nullopt, isLastComponent ? kFileNotFound : kPathNotFound};
}

}  // namespace

HostPath lookUpDosName(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return notFound(true);
  std::string path;
  std::string_view rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) rest.remove_prefix(2);
  if (!rest.empty() && rest.front() == '\\') {
    path = "/";
    rest.remove_prefix(1);
  }
  if (rest.empty()) return notFound(true);  // a drive or the root is no file
  for (;;) {
    const std::size_t end = std::min(rest.find('\\'), rest.size());
    const bool isLast = end == rest.size();
    const std::string_view component = rest.substr(0, end);
    if (component.empty()) return notFound(isLast);
    if (component == "." || component == "..") {
      path = joined(path, component);
    } else {
      const auto entry = entryFor(path, component);
      if (!entry) return notFound(isLast);
      path = *entry;
    }
    if (isLast) return HostPath{path, 0};
    if (!isDirectory(path)) return notFound(false);
    rest.remove_prefix(end + 1);
  }
}

}  // namespace platform::posix
