// A scratch directory for tests that need real host files, and what a
// file there holds.
#pragma once

#include <string>

namespace testing_support {

// A fresh directory under /tmp, removed with everything in it on destruction.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name, const std::string& content) const;  // returns its path

 private:
  std::string path_;
};

// The whole content of the file at `path`; empty when there is none.
std::string contentOf(const std::string& path);

}  // namespace testing_support
