// The inputs a command line names: FILEs as typed, and the walk of trees
// made here with every kind of entry a tree may hold.
#include "script/file_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/support/temporary_directory.h"

namespace {

using Kind = script::ListedInput::Kind;

struct Listed {
  Kind kind;
  std::string name;
  // Compares kind and name; a failure's reason and exit code are not kept here, so the last test
  // reads them from the list itself.
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& listed) {
  return out << static_cast<int>(listed.kind) << ":" << listed.name;
}

// Everything the list gives, names relative to `root` where they lie in it,
// while `listers` other threads list directories ahead of the walk.
std::vector<Listed> everything(const std::vector<std::string>& files, bool recursive, const std::string& root,
                               bool followLinks = false, int listers = 0) {
  script::FileList list(files, recursive, followLinks);
  std::atomic<bool> walked{false};
  std::vector<std::thread> ahead;
  for (int i = 0; i < listers; ++i) {
    ahead.emplace_back([&] {
      while (!walked.load()) {
        if (!list.listAhead()) std::this_thread::yield();
      }
    });
  }
  std::vector<Listed> all;
  while (const std::optional<script::ListedInput> input = list.next()) {
    std::string name = input->name;
    if (name.starts_with(root + "/")) name = name.substr(root.size() + 1);
    all.push_back({input->kind, name});
  }
  walked.store(true);
  for (std::thread& thread : ahead) thread.join();
  return all;
}

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.file("t/b/c", "c");
    dir.file("t/b.txt", "b");
    dir.file("t/a", "a");
    dir.file("t/B", "upper case sorts first");
    dir.file("t/\xe9t\xe9", "a byte above 127 sorts last");
    std::filesystem::create_directories(root() + "/t/empty");
    symlink("a", (root() + "/t/to-file").c_str());
    // A link back to the parent: a walk that followed it would enter t again from inside t/b. The
    // expected list has neither this link, the dangling one, the one to itself nor the fifo, while
    // the link to a regular file is listed under its own name.
    symlink("..", (root() + "/t/b/up").c_str());
    symlink("nowhere", (root() + "/t/dangling").c_str());
    symlink("self", (root() + "/t/self").c_str());
    mkfifo((root() + "/t/fifo").c_str(), 0600);
  }
  const std::string& root() const { return dir.path(); }
  testing_support::TemporaryDirectory dir;
};

TEST_F(FileListTest, ATreeGivesItsRegularFilesInByteOrderAndNothingElse) {
  const std::vector<Listed> expected = {
      {Kind::inTree, "t/B"},     {Kind::inTree, "t/a"},         {Kind::inTree, "t/b/c"},
      {Kind::inTree, "t/b.txt"}, {Kind::inTree, "t/\xe9t\xe9"},
  };
  EXPECT_EQ(everything({root() + "/t"}, true, root()), expected);
  // A trailing slash joins without a second one; a link named is followed.
  symlink("t/b", (root() + "/link-to-b").c_str());
  EXPECT_EQ(everything({root() + "/t/b/", root() + "/link-to-b"}, true, root()),
            (std::vector<Listed>{{Kind::inTree, "t/b/c"}, {Kind::inTree, "link-to-b/c"}}));
}

// Followed, a link to a file is that file and one to a directory is
// walked, but no directory twice: t/b/up leads back to t, walked already.
TEST_F(FileListTest, FollowedLinksReachEachDirectoryOnce) {
  std::filesystem::create_directories(root() + "/t/b/deeper");
  dir.file("t/b/deeper/d", "d");
  symlink("b/deeper", (root() + "/t/to-deeper").c_str());
  const std::vector<Listed> expected = {
      {Kind::inTree, "t/B"},          {Kind::inTree, "t/a"},     {Kind::inTree, "t/b/c"},
      {Kind::inTree, "t/b/deeper/d"}, {Kind::inTree, "t/b.txt"}, {Kind::inTree, "t/to-file"},
      {Kind::inTree, "t/\xe9t\xe9"},
  };
  EXPECT_EQ(everything({root() + "/t"}, true, root(), true), expected);
}

// Listed ahead by other threads, a tree of many small directories (deep,
// empty, holding only directories) gives what the walk alone gives; and
// so does it with links followed, where links up and across lead to
// directories listed ahead and then passed over, walked already.
TEST_F(FileListTest, DirectoriesListedAheadLeaveTheWalkAsItIs) {
  for (int a = 0; a < 8; ++a) {
    const std::string top = "t/w" + std::to_string(a);
    std::filesystem::create_directories(root() + "/" + top + "/empty");
    dir.file(top + "/only/dirs/x", "x");
    for (int b = 0; b < 5; ++b) {
      dir.file(top + "/" + std::to_string(b) + "/f", "f");
      dir.file(top + "/" + std::to_string(b) + "/deeper/g", "g");
      dir.file(top + "/" + std::to_string(b) + ".txt", "between");
    }
  }
  symlink("../w6", (root() + "/t/w1/across").c_str());
  symlink("..", (root() + "/t/w4/3/up").c_str());
  for (const bool followLinks : {false, true}) {
    const std::vector<Listed> alone = everything({root() + "/t"}, true, root(), followLinks);
    ASSERT_GT(alone.size(), 120u);
    for (const int listers : {1, 4}) {
      EXPECT_EQ(everything({root() + "/t", root() + "/t/w2"}, true, root(), followLinks, listers),
                everything({root() + "/t", root() + "/t/w2"}, true, root(), followLinks))
          << followLinks << " " << listers;
      EXPECT_EQ(everything({root() + "/t"}, true, root(), followLinks, listers), alone)
          << followLinks << " " << listers;
    }
  }
}

TEST_F(FileListTest, FilesAreListedAsTypedAndStandardInputOnce) {
  // Without recursion a directory and a missing file come out as named. A repeated file is listed
  // twice, but the second dash becomes a failure in its place and the list goes on after it.
  const std::vector<Listed> expected = {
      {Kind::named, "t/a"},     {Kind::standardInput, "-"}, {Kind::named, "t"},
      {Kind::named, "missing"}, {Kind::failure, "-"},       {Kind::named, "t/a"},
  };
  EXPECT_EQ(everything({"t/a", "-", "t", "missing", "-", "t/a"}, false, root()), expected);
  // With --recursive a FILE that is no directory is still itself.
  EXPECT_EQ(everything({root() + "/t/a", root() + "/t/fifo"}, true, root()),
            (std::vector<Listed>{{Kind::named, "t/a"}, {Kind::named, "t/fifo"}}));
}

TEST_F(FileListTest, ADirectoryThatCannotBeListedIsAFailureInItsPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root lists any directory; the whole-program tests drop the privilege";
  dir.file("u/a", "a");
  dir.file("u/locked/x", "x");
  dir.file("u/z", "z");
  ASSERT_EQ(chmod((root() + "/u/locked").c_str(), 0), 0);
  script::FileList list({root() + "/u"}, true);
  std::vector<script::ListedInput> all;
  while (std::optional<script::ListedInput> input = list.next()) all.push_back(*input);
  // Permission comes back after the list is drained but before the assertions, since a failed
  // ASSERT returns at once and would leave a directory whose contents cannot be removed.
  chmod((root() + "/u/locked").c_str(), 0755);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].kind, Kind::failure);
  EXPECT_EQ(all[1].name, root() + "/u/locked");
  EXPECT_EQ(all[1].reason, "cannot list: access denied");
  EXPECT_EQ(all[1].exitCode, 3);
  EXPECT_EQ(all[2].name, root() + "/u/z");
}

}  // namespace
