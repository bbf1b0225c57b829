// The case rule of host names, once for both hosts: a name, split into
// its components, stands for the host path of exactly its spelling; when
// there is none, for the one whole path whose components equal its own
// ignoring the case of a-z; when there are several such paths (that are
// not one file), or none, for nothing. What the host's directories hold is
// asked of the host through HostDirectories.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HostDirectories {
  // `entry` inside `directory` ("" is the current directory).
  std::function<std::string(const std::string& directory, std::string_view entry)> joined;
  // The path of the entry of exactly this name in `directory`, if there is
  // one; also where the directory may be entered but not listed.
  std::function<std::optional<std::string>(const std::string& directory, std::string_view name)> exactEntry;
  // The paths of every entry of `directory` whose name equals `name`
  // ignoring the case of a-z (the exact one among them); none when it
  // cannot be listed.
  std::function<std::vector<std::string>(const std::string& directory, std::string_view name)> entriesIgnoringCase;
  // Whether the path leads to a directory, after links.
  std::function<bool(const std::string& path)> isDirectory;
  // Whether two paths lead to one file (hard links, links to it).
  std::function<bool(const std::string& a, const std::string& b)> sameFile;
};

struct NameSearch {
  std::optional<std::string> path;  // what the name stands for
  bool directoryFound = false;      // some path led as far as the last component's directory
};

// The components of a name, split at any of `separators`; none for "".
std::vector<std::string_view> componentsOf(std::string_view name, std::string_view separators);

// Follows `components` from `start` ("" for the current directory, or a
// root); "." and ".." pass through as they are. An empty component
// stands for no entry, and no components at all for no file.
NameSearch searchName(const std::string& start, const std::vector<std::string_view>& components,
                      const HostDirectories& host);

}  // namespace platform
