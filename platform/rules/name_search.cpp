// The case rule of host names: the exact spelling, else the one path
// equal ignoring the case of a-z, else nothing.
#include "platform/rules/name_search.h"

#include <algorithm>

namespace platform {
namespace {

bool passesThrough(std::string_view component) { return component == "." || component == ".."; }

// The path of exactly the name's spelling, component by component.
std::optional<std::string> exactPath(const std::string& start, const std::vector<std::string_view>& components,
                                     const HostDirectories& host) {
  std::string path = start;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0 && !host.isDirectory(path)) return std::nullopt;
    const std::string_view component = components[i];
    if (component.empty()) return std::nullopt;
    if (passesThrough(component)) {
      path = host.joined(path, component);
      continue;
    }
    const auto entry = host.exactEntry(path, component);
    if (!entry) return std::nullopt;
    path = *entry;
  }
  return path;
}

// Every entry of `directory` a component may stand for ignoring case; the
// exact one too where the directory cannot be listed.
std::vector<std::string> entriesFor(const std::string& directory, std::string_view component,
                                    const HostDirectories& host) {
  if (component.empty()) return {};
  if (passesThrough(component)) return {host.joined(directory, component)};
  std::vector<std::string> entries = host.entriesIgnoringCase(directory, component);
  if (const auto exact = host.exactEntry(directory, component)) {
    if (std::find(entries.begin(), entries.end(), *exact) == entries.end()) entries.push_back(*exact);
  }
  return entries;
}

}  // namespace

std::vector<std::string_view> componentsOf(std::string_view name, std::string_view separators) {
  std::vector<std::string_view> components;
  if (name.empty()) return components;
  for (;;) {
    const std::size_t end = std::min(name.find_first_of(separators), name.size());
    components.push_back(name.substr(0, end));
    if (end == name.size()) return components;
    name.remove_prefix(end + 1);
  }
}

NameSearch searchName(const std::string& start, const std::vector<std::string_view>& components,
                      const HostDirectories& host) {
  if (components.empty()) return NameSearch{std::nullopt, true};  // a drive or a root is no file
  if (auto exact = exactPath(start, components, host)) return NameSearch{std::move(exact), true};
  // Every whole path equal to the name ignoring case, level by level.
  std::vector<std::string> paths{start};
  bool directoryFound = false;
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::vector<std::string> deeper;
    for (const std::string& path : paths) {
      if (i > 0 && !host.isDirectory(path)) continue;
      if (i + 1 == components.size()) directoryFound = true;
      for (std::string& entry : entriesFor(path, components[i], host)) deeper.push_back(std::move(entry));
    }
    paths = std::move(deeper);
  }
  if (paths.empty()) return NameSearch{std::nullopt, directoryFound};
  for (std::size_t i = 1; i < paths.size(); ++i) {
    if (!host.sameFile(paths.front(), paths[i])) return NameSearch{std::nullopt, true};
  }
  return NameSearch{paths.front(), true};
}

}  // namespace platform
