// DOS names on a POSIX host: command tail, name mapping, existence.
#include "platform/posix/host_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/short_string.h"

namespace platform::posix {
namespace {

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

// Host entries the user named on the command line: each argument's file
// and every directory on its way there.
std::vector<Identity> namedEntries;

std::optional<Identity> identityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.empty() ? "." : path.c_str(), &status) != 0) return std::nullopt;
  return Identity{status.st_dev, status.st_ino};
}

void rememberNamedPath(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (auto id = identityOf(path.substr(0, slash))) namedEntries.push_back(*id);
  }
  if (auto id = identityOf(path)) namedEntries.push_back(*id);
}

bool isNamed(const std::string& path) {
  const auto id = identityOf(path);
  return id && std::find(namedEntries.begin(), namedEntries.end(), *id) != namedEntries.end();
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

// One candidate is the answer; of several, only the one the user named.
std::optional<std::string> pick(const std::vector<std::string>& candidates) {
  if (candidates.size() == 1) return candidates.front();
  std::optional<std::string> named;
  for (const std::string& candidate : candidates) {
    if (!isNamed(candidate)) continue;
    if (named) return std::nullopt;
    named = candidate;
  }
  return named;
}

// The host entry of `directory` that a DOS component stands for: equal
// ignoring the case of a-z first, else equal in its 8.3 form.
std::optional<std::string> entryFor(const std::string& directory, std::string_view component) {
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
  return sameName.empty() ? pick(sameShortForm) : pick(sameName);
}

}  // namespace

std::string commandTailFromArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    std::string argument(argv[i]);
    if (!argument.empty() && identityOf(argument)) {
      rememberNamedPath(argument);
      if (argument.find('/') != std::string::npos) std::replace(argument.begin(), argument.end(), '/', '\\');
    }
    tail += ' ';
    tail += utf8ToCp437(argument);
  }
  return tail;
}

std::optional<std::string> hostPathOf(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return std::nullopt;
  std::string path;
  std::string_view rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) rest.remove_prefix(2);
  if (!rest.empty() && rest.front() == '\\') {
    path = "/";
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;  // a drive or the root is no file
  for (;;) {
    const std::size_t end = std::min(rest.find('\\'), rest.size());
    const std::string_view component = rest.substr(0, end);
    if (component.empty()) return std::nullopt;
    if (component == "." || component == "..") {
      path = joined(path, component);
    } else {
      const auto entry = entryFor(path, component);
      if (!entry) return std::nullopt;
      path = *entry;
    }
    if (end == rest.size()) return path;
    rest.remove_prefix(end + 1);
  }
}

bool isExistingHostFile(const std::string& hostPath) {
  struct stat status {};
  return stat(hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void forgetNamedArguments() { namedEntries.clear(); }

}  // namespace platform::posix
