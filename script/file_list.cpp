// The inputs a command line names, walked lazily, one directory level of
// entries held at a time.
#include "script/file_list.h"

#include <algorithm>

#include "platform/rules/dos_errors.h"
#include "script/messages.h"

namespace script {
namespace {

using platform::host::NodeKind;

ListedInput failure(std::string name, std::string reason, int exitCode) {
  ListedInput input;
  input.kind = ListedInput::Kind::failure;
  input.name = std::move(name);
  input.reason = std::move(reason);
  input.exitCode = exitCode;
  return input;
}

ListedInput input(ListedInput::Kind kind, std::string name) {
  ListedInput listed;
  listed.kind = kind;
  listed.name = std::move(name);
  return listed;
}

std::string joined(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

FileList::FileList(std::vector<std::string> files, bool recursive) : FileList(NameList(std::move(files)), recursive) {}

FileList::FileList(NameList names, bool recursive)
    : names_(std::move(names)), recursive_(recursive), standardInputListed_(names_.listIsStandardInput()) {}

std::optional<ListedInput> FileList::next() {
  for (;;) {
    if (!open_.empty()) {
      if (std::optional<ListedInput> found = nextInTree()) return found;
      continue;
    }
    const std::optional<NamedInput> named = names_.next();
    if (!named) return std::nullopt;
    if (std::optional<ListedInput> listed = nextNamed(*named)) return listed;
  }
}

// A directory that cannot be listed is a failure; one that can is walked.
std::optional<ListedInput> FileList::enter(const std::string& path) {
  Directory directory{path, {}, 0};
  if (const std::uint16_t error = platform::host::listDirectory(path, directory.entries)) {
    if (error == platform::kAccessDenied) return failure(path, "cannot list: " + std::string(errorText(error)), 3);
    return failure(path, "no such file", 2);
  }
  std::sort(directory.entries.begin(), directory.entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  open_.push_back(std::move(directory));
  return std::nullopt;
}

std::optional<ListedInput> FileList::nextInTree() {
  Directory& directory = open_.back();
  if (directory.nextEntry == directory.entries.size()) {
    open_.pop_back();
    return std::nullopt;
  }
  const platform::host::DirectoryEntry& entry = directory.entries[directory.nextEntry++];
  const std::string path = joined(directory.path, entry.name);
  if (entry.target == NodeKind::regularFile) return input(ListedInput::Kind::inTree, path);
  if (entry.target == NodeKind::directory && !entry.isLink) return enter(path);
  return std::nullopt;
}

std::optional<ListedInput> FileList::nextNamed(const NamedInput& named) {
  const std::string& file = named.name;
  if (named.origin == NamedInput::Origin::listFailure) {
    return failure(file, named.reason, named.exitCode);
  }
  if (file == "-") {
    if (standardInputListed_) return failure(file, "standard input is read once, already", 2);
    standardInputListed_ = true;
    return input(ListedInput::Kind::standardInput, file);
  }
  if (recursive_ && platform::host::isDirectory(file)) return enter(file);
  if (named.origin == NamedInput::Origin::list) return nextListed(file);
  return input(ListedInput::Kind::named, file);
}

// A listed name is opened only while it is a regular file, so that a
// FIFO put there since never holds the count up.
std::optional<ListedInput> FileList::nextListed(const std::string& name) {
  switch (platform::host::pathKind(name)) {
    case platform::host::PathKind::missing: return failure(name, "no such file", 2);
    case platform::host::PathKind::other: return failure(name, "not a regular file", 2);
    case platform::host::PathKind::stream:
      report(name, "a FIFO or device in the list, passed over", 0);
      return std::nullopt;
    case platform::host::PathKind::unreachable:
    case platform::host::PathKind::regularFile: break;
  }
  return input(ListedInput::Kind::inTree, name);
}

}  // namespace script
