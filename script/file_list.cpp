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

FileList::FileList(std::vector<std::string> files, bool recursive) : files_(std::move(files)), recursive_(recursive) {}

std::optional<ListedInput> FileList::next() {
  for (;;) {
    if (!open_.empty()) {
      if (std::optional<ListedInput> found = nextInTree()) return found;
      continue;
    }
    if (nextFile_ == files_.size()) return std::nullopt;
    if (std::optional<ListedInput> named = nextNamed()) return named;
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

std::optional<ListedInput> FileList::nextNamed() {
  const std::string& file = files_[nextFile_++];
  if (file == "-") {
    if (standardInputListed_) return failure(file, "standard input is read once, already", 2);
    standardInputListed_ = true;
    return input(ListedInput::Kind::standardInput, file);
  }
  if (recursive_ && platform::host::isDirectory(file)) return enter(file);
  return input(ListedInput::Kind::named, file);
}

}  // namespace script
