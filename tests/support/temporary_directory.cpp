// Scratch directories under /tmp.
#include "tests/support/temporary_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

// Ties a scratch directory's life to an object: the constructor creates it, file() fills it, and
// the destructor removes the tree and ignores errors.
TemporaryDirectory::TemporaryDirectory() {
  char pattern[] = "/tmp/tallox-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the pattern is a writable array and is copied
  // only afterwards.
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // Without the owner's rights on the directory, remove_all could not empty it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::file(const std::string& name, const std::string& content) const {
  const std::string path = path_ + "/" + name;
  // A name may hold slashes: "a/b.txt" needs "a" first, which ofstream would not create.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
