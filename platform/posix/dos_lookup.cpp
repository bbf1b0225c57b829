// DOS names and typed host paths looked up among host names by the one
// case rule of platform/name_search.
#include "platform/posix/dos_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/rules/cp437.h"
#include "platform/rules/dos_errors.h"
#include "platform/rules/name_search.h"
#include "platform/rules/short_string.h"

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

// The host's directories as the name search asks for them.
HostDirectories directoriesFor(const Spelling& spelling) {
  HostDirectories host;
  host.joined = joined;
  host.exactEntry = [&spelling](const std::string& directory, std::string_view name) -> std::optional<std::string> {
    std::string exact = joined(directory, spelling.exactHostName(name));
    if (isEntry(exact)) return exact;
    return std::nullopt;
  };
  host.entriesIgnoringCase = [&spelling](const std::string& directory, std::string_view name) {
    std::vector<std::string> sameName;
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) return sameName;
    while (const dirent* entry = readdir(listing)) {
      const std::string_view hostName(entry->d_name);
      if (hostName == "." || hostName == "..") continue;
      if (equalIgnoringCase(spelling.seenAs(hostName), name)) sameName.push_back(joined(directory, hostName));
    }
    closedir(listing);
    return sameName;
  };
  host.isDirectory = isDirectory;
  host.sameFile = [](const std::string& a, const std::string& b) {
    const auto identity = identityOf(a);
    return identity.has_value() && identity == identityOf(b);
  };
  return host;
}

// kPathNotFound when the directory of the last component is missing.
HostPath notFound(bool directoryFound) {
  return HostPath{std::nullopt, directoryFound ? kFileNotFound : kPathNotFound};
}

// Follows the components of `rest`, split at `separator`, from `path`.
HostPath followComponents(const std::string& path, std::string_view rest, char separator, const Spelling& spelling) {
  const NameSearch found =
      searchName(path, componentsOf(rest, std::string_view(&separator, 1)), directoriesFor(spelling));
  if (found.path) return HostPath{found.path, 0};
  return notFound(found.directoryFound);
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
