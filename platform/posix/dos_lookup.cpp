// DOS names and typed host paths looked up among host names, one
// component at a time.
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

std::string asTyped(std::string_view text) { return std::string(text); }
std::string inCp437(std::string_view hostName) { return utf8ToCp437(hostName); }

// How the components of a name are spelt: the host name a component
// spells exactly, and how a directory entry's name is seen when it is
// compared with a component.
struct Spelling {
  std::string (*exactHostName)(std::string_view component);
  std::string (*seenAs)(std::string_view hostName);
};
constexpr Spelling kDosSpelling{hostNameOf, inCp437};
constexpr Spelling kHostSpelling{asTyped, asTyped};

// The entry of `directory` a component stands for: the entry of exactly
// that host name, else the one entry whose spelling equals the component
// ignoring the case of a-z. The exact name is tried first, so a directory
// that may be entered but not listed still yields the names inside it.
std::optional<std::string> entryFor(const std::string& directory, std::string_view component,
                                    const Spelling& spelling) {
  const std::string exact = joined(directory, spelling.exactHostName(component));
  if (isEntry(exact)) return exact;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::vector<std::string> sameName;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view hostName(entry->d_name);
    if (hostName == "." || hostName == "..") continue;
    if (equalIgnoringCase(spelling.seenAs(hostName), component)) sameName.push_back(joined(directory, hostName));
  }
  closedir(listing);
  return onlyFileOf(sameName);
}

HostPath notFound(bool isLastComponent) {
  return HostPath{std::nullopt, isLastComponent ? kFileNotFound : kPathNotFound};
}

// Follows the components of `rest`, split at `separator`, from `path`.
HostPath followComponents(std::string path, std::string_view rest, char separator, const Spelling& spelling) {
  if (rest.empty()) return notFound(true);  // a drive or the root is no file
  for (;;) {
    const std::size_t end = std::min(rest.find(separator), rest.size());
    const bool isLast = end == rest.size();
    const std::string_view component = rest.substr(0, end);
    if (component.empty()) return notFound(isLast);
    if (component == "." || component == "..") {
      path = joined(path, component);
    } else {
      const auto entry = entryFor(path, component, spelling);
      if (!entry) return notFound(isLast);
      path = *entry;
    }
    if (isLast) return HostPath{path, 0};
    if (!isDirectory(path)) return notFound(false);
    rest.remove_prefix(end + 1);
  }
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
  return followComponents(path, rest, '\\', kDosSpelling);
}

HostPath lookUpHostPath(std::string_view typed) {
  if (typed.find('\0') != std::string_view::npos) return notFound(true);
  struct stat status {};
  const std::string spelt(typed);
  if (stat(spelt.c_str(), &status) == 0) return HostPath{spelt, 0};
  // A path typed with "\\" alone, as DOS spells it, has its components there.
  const char separator =
      typed.find('/') == std::string_view::npos && typed.find('\\') != std::string_view::npos ? '\\' : '/';
  std::string path;
  std::string_view rest = typed;
  if (!rest.empty() && rest.front() == separator) {
    path = "/";
    while (!rest.empty() && rest.front() == separator) rest.remove_prefix(1);
  }
  return followComponents(path, rest, separator, kHostSpelling);
}

}  // namespace platform::posix
