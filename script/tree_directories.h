// The directories of a tree walk, each opened relative to the one above
// it and held open only a few at a time across the process: a directory
// let go is opened again from the nearest one above it still held, and a
// file or directory that finds no descriptor free waits for one the walk
// lets go, so that a walk never fails what one holding fewer could open.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace script {

class TreeDirectory {
 public:
  // The top of a walk, by its host path as typed; with `followLinks`, the
  // directories below it are entered through links too.
  static std::shared_ptr<TreeDirectory> top(std::string hostPath, bool followLinks);
  // The entry `name` of `parent`.
  static std::shared_ptr<TreeDirectory> below(std::shared_ptr<TreeDirectory> parent, std::string name);
  ~TreeDirectory();
  TreeDirectory(const TreeDirectory&) = delete;
  TreeDirectory& operator=(const TreeDirectory&) = delete;

  // The host path as shown: the top's path and the names down from it.
  const std::string& path() const { return path_; }
  // The same of its entry `name`.
  std::string pathOf(std::string_view name) const;
  // The same into `path`, reusing its space.
  void writePathOf(std::string_view name, std::string& path) const;
  // Its entries as the host lists them and, when links are followed,
  // which directory it is: 0 or an error number (opening it or listing it).
  std::uint16_t list(std::vector<platform::host::DirectoryEntry>& entries, platform::host::FileIdentity& identity);
  // Its regular file `name`, as host::openFileIn opens it; closed by
  // closeTreeFile.
  std::uint16_t openFile(std::string_view name, platform::host::OpenedFile& file);

 private:
  friend class HeldDirectories;
  TreeDirectory(std::shared_ptr<TreeDirectory> parent, std::string name, std::string path, bool followLinks);

  const std::shared_ptr<TreeDirectory> parent_;  // none at the top
  const std::string name_;                       // in the parent, or the top's host path
  const std::string path_;
  const bool followLinks_;
  // The open handle, or none, set under HeldDirectories' lock; how many
  // callers use it now (-1 while it is closed), counted without the lock
  // while it is open; whether it is in the list of idle ones (changed under
  // the lock) and used since it went there.
  std::atomic<platform::host::DirectoryHandle> handle_{platform::host::kNoDirectory};
  std::atomic<int> users_{0};
  std::atomic<bool> listedIdle_{false};
  std::atomic<bool> usedSinceIdle_{false};
};

// Closes a file TreeDirectory::openFile opened.
void closeTreeFile(platform::host::FileHandle file);

}  // namespace script
