// The file the user named, always: over a small random tree of 8.3 twins,
// names that differ in case, blanks, links and long directories, one file
// is named in one of several spellings among other arguments. The command
// tail, the parameter reader, the normaliser and the host's file services
// run in process as the program's driver runs them; the bytes the program
// would count must be that file's, or the name is not found.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/file_name.h"
#include "cmdline/parameter_reader.h"
#include "fuzz/fuzz_check.h"
#include "platform/host.h"
#include "platform/posix/host_names.h"
#include "platform/runtime.h"

namespace {

namespace fs = std::filesystem;

// The fuzz input as a stream of choices; once it runs out, every choice is 0.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t below(std::size_t count) { return at_ < size_ ? data_[at_++] % count : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

const char* const kFileNames[] = {
    "verylongfilename.text",
    "verylong.tex",
    "verylongfilename.texts",
    "VeryLong.Tex",
    "my file.txt",
    "my",
    "myfile.txt",
    "photo_2024_01.jpg",
    "photo_20.jpg",
    "photo_2024_backup.jpg",
    "readme",
    "README",
    "tab\tname",
    "tabname",
    "caf\xC3\xA9.txt",
    "a:b.txt",
    "a",
    " ",
    "x.y.z",
    "report_final_version.txt",
};
const char* const kDirectoryNames[] = {
    "longdirectoryname", "LongDirectoryName", "longdire", "sub dir", "subdirectory_with_a_rather_long_name_2024",
};

struct NamedFile {
  std::string below;  // its path below the tree
  std::string content;
};

struct Tree {
  std::string root;
  std::vector<std::string> directories;        // below the root; "" is the root
  std::vector<std::string> linkedDirectories;  // pairs: alias, target
  std::vector<NamedFile> files;
};

std::string joined(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

void addDirectories(Tree& tree, Choices& choose) {
  tree.directories.push_back("");
  for (std::size_t count = choose.below(12); count > 0; --count) {
    const std::string& parent = tree.directories[choose.below(tree.directories.size())];
    const std::string below = joined(parent, kDirectoryNames[choose.below(std::size(kDirectoryNames))]);
    std::error_code error;
    if (fs::create_directory(tree.root + "/" + below, error)) tree.directories.push_back(below);
  }
}

void addFiles(Tree& tree, Choices& choose) {
  for (std::size_t count = 1 + choose.below(6); count > 0; --count) {
    const std::string& directory = tree.directories[choose.below(tree.directories.size())];
    const std::string below = joined(directory, kFileNames[choose.below(std::size(kFileNames))]);
    if (fs::exists(fs::symlink_status(tree.root + "/" + below))) continue;
    // Every file its own size, so no two count alike.
    const std::string content(tree.files.size() * 5 + 1, static_cast<char>('a' + tree.files.size()));
    std::ofstream(tree.root + "/" + below, std::ios::binary) << content;
    tree.files.push_back({below, content});
  }
}

// Hard links and symlinks beside files, and a linked directory.
void addLinks(Tree& tree, Choices& choose) {
  for (std::size_t count = choose.below(3); count > 0; --count) {
    const NamedFile file = tree.files[choose.below(tree.files.size())];
    const std::string& directory = tree.directories[choose.below(tree.directories.size())];
    const std::string below = joined(directory, kFileNames[choose.below(std::size(kFileNames))]);
    const std::string at = tree.root + "/" + below;
    const bool made = choose.below(2) == 0 ? link((tree.root + "/" + file.below).c_str(), at.c_str()) == 0
                                           : symlink((tree.root + "/" + file.below).c_str(), at.c_str()) == 0;
    if (made) tree.files.push_back({below, file.content});
  }
  if (tree.directories.size() > 1 && choose.below(2) == 0) {
    const std::string& target = tree.directories[1 + choose.below(tree.directories.size() - 1)];
    if (symlink((tree.root + "/" + target).c_str(), (tree.root + "/linked").c_str()) == 0) {
      tree.linkedDirectories = {"linked", target};
    }
  }
}

Tree makeTree(Choices& choose) {
  char pattern[] = "/tmp/tallox-named-XXXXXX";
  Tree tree;
  tree.root = mkdtemp(pattern);
  addDirectories(tree, choose);
  addFiles(tree, choose);
  addLinks(tree, choose);
  return tree;
}

// The named file in one spelling, from the tree's root as the current
// directory: relative, absolute, through the linked directory, or from
// one of the directories with "..".
std::string spellingOf(const Tree& tree, const NamedFile& file, Choices& choose) {
  switch (choose.below(4)) {
    case 1: return tree.root + "/" + file.below;
    case 2:
      if (!tree.linkedDirectories.empty() && file.below.rfind(tree.linkedDirectories[1] + "/", 0) == 0) {
        return tree.linkedDirectories[0] + file.below.substr(tree.linkedDirectories[1].size());
      }
      return file.below;
    case 3: return "./" + file.below;
    default: return file.below;
  }
}

struct Arguments {
  std::vector<std::string> words;
  bool namedFileFits;  // it starts within the 127 characters of the tail
};

Arguments argumentsNaming(const Tree& tree, const NamedFile& file, Choices& choose) {
  const char* const kSwitches[] = {"/q", "/Z", "/x", ""};
  std::vector<std::string> arguments;
  // A few switches, or enough to bring the named file near the end of the tail.
  const std::size_t switches = choose.below(4) == 3 ? 30 + choose.below(16) : choose.below(3);
  std::size_t tailBefore = 0;
  for (std::size_t count = switches; count > 0; --count) {
    arguments.push_back(kSwitches[choose.below(4)]);
    tailBefore += 1 + arguments.back().size();
  }
  arguments.push_back(spellingOf(tree, file, choose));
  for (std::size_t count = choose.below(4); count > 0; --count) {
    arguments.push_back(spellingOf(tree, tree.files[choose.below(tree.files.size())], choose));
  }
  return Arguments{arguments, tailBefore + 1 < 127};
}

// What the driver does with the command tail: the first ordinary
// parameter, cut to 79, normalised, cut to 79, tested, opened and read.
// Returns the bytes it would count, or nothing when no name reached it
// or the name is not found.
std::optional<std::string> bytesTheProgramCounts(const std::vector<std::string>& arguments) {
  platform::posix::forgetNamedArguments();
  platform::setCommandTail(platform::posix::commandTailFromArguments(arguments));
  cmdline::tailCopied = false;
  const platform::ShortString<79> parameter = cmdline::readParameter("", "", false);
  const platform::ShortString<79> fileSpec = cmdline::normaliseFileName(parameter, "", "");
  if (fileSpec.empty() || !cmdline::fileExists(fileSpec, "")) return std::nullopt;
  platform::host::FileHandle handle = platform::host::kNoFile;
  FUZZ_CHECK(platform::host::openFile(fileSpec.view(), true, handle) == 0);
  std::int64_t size = 0;
  FUZZ_CHECK(platform::host::fileSize(handle, size) == 0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::int64_t got = 0;
  FUZZ_CHECK(platform::host::readFile(handle, bytes.data(), size, got) == 0);
  platform::host::closeFile(handle);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Choices choose(data, size);
  const fs::path home = fs::current_path();
  Tree tree = makeTree(choose);
  if (!tree.files.empty()) {
    const NamedFile named = tree.files[choose.below(tree.files.size())];
    fs::current_path(tree.root);
    const Arguments arguments = argumentsNaming(tree, named, choose);
    const auto counted = bytesTheProgramCounts(arguments.words);
    fs::current_path(home);
    // A regular file named within the tail is found, and nothing but it is counted.
    FUZZ_CHECK(counted.has_value() || !arguments.namedFileFits);
    FUZZ_CHECK(!counted || *counted == named.content);
  }
  platform::posix::forgetNamedArguments();
  fs::remove_all(tree.root);
  return 0;
}
