// The inputs a command line names, in order: each FILE as typed, and with
// --recursive every regular file under each directory named, found as the
// walk goes, so that a tree of any size costs one directory's entries at a
// time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace script {

struct ListedInput {
  enum class Kind {
    named,          // a FILE as typed: a regular file or a stream, links followed
    inTree,         // a regular file found in a tree: opened only if it still is one
    standardInput,  // "-"
    failure,        // nothing to count: `reason` and `exitCode` say why
  };
  Kind kind = Kind::named;
  std::string name;  // as typed, or the directory's name, "/" and the entry's
  std::string reason;
  int exitCode = 0;
};

class FileList {
 public:
  // With `recursive`, a FILE that names a directory (after links) stands
  // for the regular files under it; without, it is a FILE like any other.
  FileList(std::vector<std::string> files, bool recursive);

  // The next input, or none after the last. In a tree: its entries sorted
  // by their bytes, each directory's files at its place among them; links
  // to regular files count as those files; links to directories, FIFOs,
  // sockets, devices and links that lead nowhere are passed over. A
  // directory that cannot be listed is a failure in its place. A second
  // "-" is a failure: standard input is read once.
  std::optional<ListedInput> next();

  // One FILE, not walked as a tree: never more than one input.
  bool holdsAtMostOne() const { return files_.size() == 1 && !recursive_; }

 private:
  struct Directory {
    std::string path;
    std::vector<platform::host::DirectoryEntry> entries;  // sorted
    std::size_t nextEntry = 0;
  };

  std::optional<ListedInput> enter(const std::string& path);
  std::optional<ListedInput> nextInTree();
  std::optional<ListedInput> nextNamed();

  std::vector<std::string> files_;
  std::size_t nextFile_ = 0;
  bool recursive_;
  bool standardInputListed_ = false;
  std::vector<Directory> open_;  // the walk's path from the named directory down
};

}  // namespace script
