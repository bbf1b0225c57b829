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

}  // namespace

FileList::FileList(std::vector<std::string> files, bool recursive, bool followLinks)
    : FileList(NameList(std::move(files)), recursive, followLinks) {}

FileList::FileList(NameList names, bool recursive, bool followLinks)
    : names_(std::move(names)),
      recursive_(recursive),
      followLinks_(followLinks),
      standardInputListed_(names_.listIsStandardInput()) {}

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

// A directory that cannot be listed is a failure; one that can is walked,
// unless links led to it once already.
std::optional<ListedInput> FileList::enter(std::shared_ptr<TreeDirectory> directory) {
  Directory entered{std::move(directory), {}, 0};
  platform::host::FileIdentity identity;
  const std::string& path = entered.directory->path();
  if (const std::uint16_t error = entered.directory->list(entered.entries, identity)) {
    if (error == platform::kFileNotFound) return failure(path, "no such file", 2);  // gone since it was listed
    return failure(path, "cannot list: " + std::string(errorText(error)), 3);
  }
  if (followLinks_ && !walked_.insert(identity).second) return std::nullopt;
  std::sort(entered.entries.begin(), entered.entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  open_.push_back(std::move(entered));
  return std::nullopt;
}

std::optional<ListedInput> FileList::nextInTree() {
  Directory& directory = open_.back();
  if (directory.nextEntry == directory.entries.size()) {
    open_.pop_back();
    return std::nullopt;
  }
  const platform::host::DirectoryEntry& entry = directory.entries[directory.nextEntry++];
  if (entry.isLink && !followLinks_) return std::nullopt;
  if (entry.target == NodeKind::regularFile) {
    ListedInput found = input(ListedInput::Kind::inTree, directory.directory->pathOf(entry.name));
    found.directory = directory.directory;
    found.entry = entry.name;
    return found;
  }
  if (entry.target == NodeKind::directory) return enter(TreeDirectory::below(directory.directory, entry.name));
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
  if (recursive_ && platform::host::isDirectory(file)) {
    walked_.clear();
    return enter(TreeDirectory::top(file, followLinks_));
  }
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
