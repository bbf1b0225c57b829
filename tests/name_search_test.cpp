// The case rule of name search, over a tree kept in memory.
#include "platform/rules/name_search.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/rules/short_string.h"

using namespace platform;

namespace {

// A tree of paths ("a/b"), directories ending in "/", some of them one
// file under two names, some directories not to be listed.
class MemoryTree {
 public:
  MemoryTree(std::set<std::string> entries, std::map<std::string, std::string> sameAs = {},
             std::set<std::string> unlisted = {})
      : entries_(std::move(entries)), sameAs_(std::move(sameAs)), unlisted_(std::move(unlisted)) {}

  // The functions returned hold a pointer to this tree, so the tree must outlive them. They take
  // their own copies of joined, because a reference to the local host would dangle after the
  // return.
  HostDirectories directories() const {
    HostDirectories host;
    host.joined = [](const std::string& directory, std::string_view entry) {
      return directory.empty() ? std::string(entry) : directory + "/" + std::string(entry);
    };
    // Does not ask unlisted_: a name spelled exactly is found even in a directory that gives no
    // listing, as "locked/Secret" needs.
    host.exactEntry = [this, joined = host.joined](const std::string& directory,
                                                   std::string_view name) -> std::optional<std::string> {
      const std::string path = joined(directory, name);
      if (exists(path)) return path;
      return std::nullopt;
    };
    host.entriesIgnoringCase = [this, joined = host.joined](const std::string& directory, std::string_view name) {
      std::vector<std::string> found;
      if (unlisted_.contains(directory)) return found;
      for (const std::string& entry : entries_) {
        // The ending "/" goes first, so that rfind finds the slash before the last component:
        // "Sub/" becomes "Sub" with the root "" as its parent. Without a slash, npos + 1 is 0 and
        // the whole path is the last component.
        const std::string path = entry.ends_with('/') ? entry.substr(0, entry.size() - 1) : entry;
        const std::size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        const std::string last = path.substr(slash + 1);
        // Only the last component is compared ignoring case; the parent must match exactly. A
        // caller wanting "sub/F.txt" therefore has to ask in "Sub" and in "SUB" separately.
        if (parent == directory && upcased(ShortString<255>(last)).view() == upcased(ShortString<255>(name)).view()) {
          found.push_back(joined(directory, last));
        }
      }
      return found;
    };
    host.isDirectory = [this](const std::string& path) { return path.empty() || entries_.contains(path + "/"); };
    host.sameFile = [this](const std::string& a, const std::string& b) { return fileOf(a) == fileOf(b); };
    return host;
  }

 private:
  bool exists(const std::string& path) const { return entries_.contains(path) || entries_.contains(path + "/"); }
  // Follows one step only, so an entry of sameAs_ must name the final path and not another alias.
  std::string fileOf(const std::string& path) const {
    const auto alias = sameAs_.find(path);
    return alias == sameAs_.end() ? path : alias->second;
  }
  // The set's byte order is the listing order, with capitals before small letters: "NOTES.TXT",
  // "Notes.txt", "notes.txt". That is why "nOtes.txt" is expected to give "NOTES.TXT".
  std::set<std::string> entries_;
  std::map<std::string, std::string> sameAs_;
  std::set<std::string> unlisted_;
};

}  // namespace

TEST(NameSearch, TheExactSpellingElseTheOneWholePathEqualIgnoringCase) {
  const MemoryTree tree(
      {"Sub/", "Sub/f.txt", "SUB/", "SUB/F.TXT", "Sub/only.txt", "notes.txt", "NOTES.TXT", "Notes.txt", "upper.txt",
       "UPPER.TXT", "File/", "FILE", "File/inner", "locked/", "locked/Secret", "a.txt"},
      {{"NOTES.TXT", "notes.txt"}, {"Notes.txt", "notes.txt"}}, {"locked"});
  struct Case {
    std::string name;
    std::string path;  // "": nothing
    // Tells a missing file from a missing directory on the way: "LOCKED/secret" finds its
    // directory but no file, while "a.txt/x" and the empty component in "Sub//f.txt" stop before
    // the last name.
    bool directoryFound;
  };
  const Case cases[] = {
      {"Sub/f.txt", "Sub/f.txt", true},
      {"SUB/F.TXT", "SUB/F.TXT", true},
      {"SUB/f.txt", "", true},  // equal to both ignoring case: nothing
      {"Sub/F.TXT", "", true},
      {"sub/F.txt", "", true},
      {"SUB/ONLY.TXT", "Sub/only.txt", true},  // one path through one of the two directories
      {"Upper.txt", "", true},
      {"upper.txt", "upper.txt", true},
      {"nOtes.txt", "NOTES.TXT", true},  // three entries, one file: the first listed
      {"A.TXT", "a.txt", true},
      {"file/inner", "File/inner", true},        // FILE is no directory
      {"locked/Secret", "locked/Secret", true},  // not to be listed: the exact name still
      {"LOCKED/secret", "", true},
      {"missing/a.txt", "", false},
      {"a.txt/x", "", false},
      {"Sub/", "", true},
      {"", "", true},
      {"Sub//f.txt", "", false},
  };
  for (const Case& c : cases) {
    // The search starts at the tree's root "". An exact directory does not win by itself:
    // "SUB/f.txt" has no exact match, and "SUB/F.TXT" and "Sub/f.txt" equal it as whole paths, so
    // the result is nothing.
    const NameSearch found = searchName("", componentsOf(c.name, "/"), tree.directories());
    EXPECT_EQ(found.path.value_or(""), c.path) << c.name;
    EXPECT_EQ(found.directoryFound, c.directoryFound) << c.name;
  }
  // Asks has_value directly, because value_or("") in the loop could not tell an empty path that
  // was found from no path at all.
  EXPECT_FALSE(searchName("", {}, tree.directories()).path.has_value());  // a root is no file
  EXPECT_EQ(componentsOf("", "/").size(), 0u);
  // Each character of the second argument is a separator by itself, so "\\" and "/" may be mixed
  // in one name.
  EXPECT_EQ(componentsOf("a\\b/c", "\\/"), (std::vector<std::string_view>{"a", "b", "c"}));
}
