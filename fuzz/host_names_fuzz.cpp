// DOS names over a small tree of long, mixed-case, linked and special
// entries: a name reaches at most one host path, and what exists is a
// regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/posix/host_names.h"

namespace {

std::string makeTree() {
  char pattern[] = "/tmp/tallox-fuzz-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::filesystem::create_directories(root + "/longdirectoryname/inner");
  for (const char* name : {"a.txt", "verylongfilename.text", "verylongfilename.texts", "Case", "case",
                           "longdirectoryname/inner/x.dat", "caf\xC3\xA9.txt"}) {
    std::ofstream(root + "/" + name) << name;
  }
  symlink("a.txt", (root + "/link").c_str());
  symlink("loop", (root + "/loop").c_str());
  mkfifo((root + "/fifo").c_str(), 0600);
  std::filesystem::current_path(root + "/longdirectoryname");
  return root;
}

// The tree for the whole run, removed when the run ends.
struct FuzzTree {
  const std::string root = makeTree();
  ~FuzzTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};
const FuzzTree tree;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dosName(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 300));
  const auto target = platform::posix::hostPathOf(dosName);
  FUZZ_CHECK(target.path.has_value() != (target.missing != 0));
  if (target.path && platform::posix::isExistingHostFile(*target.path)) {
    struct stat status {};
    FUZZ_CHECK(stat(target.path->c_str(), &status) == 0 && S_ISREG(status.st_mode));
  }
  return 0;
}
