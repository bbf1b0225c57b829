// New files written whole or not at all, through the host's face: nothing
// takes the name before the file is kept, nothing is left when it is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/host.h"
#include "platform/rules/dos_errors.h"

namespace fs = std::filesystem;
using platform::host::NewFile;

namespace {

// Gives each test an empty directory of its own, so that names() can show exactly what the calls
// under test left behind, stray temporary files included.
class NewFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes that run at the same time from sharing a directory,
    // where one would see or remove the other's files.
    root_ = fs::temp_directory_path() / ("tallox-new-file-" + std::to_string(std::random_device()()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string path(const std::string& name) const { return (root_ / name).string(); }
  // Reads to the end of the file. A file that cannot be opened gives "" just as an empty one does,
  // so the tests check with names() that a file is there. On a FIFO the open waits for a writer.
  static std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before the next call looks at it.
  static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // A directory is iterated in no set order, hence the sort. Names beginning with a dot are
  // included, which is what makes the temporary files visible.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(root_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path root_;
};

}  // namespace

TEST_F(NewFileTest, TakesItsNameOnlyOnceKept) {
  NewFile file;
  ASSERT_EQ(platform::host::createNewFile(path("picture.svg"), file), 0);
  EXPECT_EQ(platform::host::writeNewFile(file, "<svg/>"), 0);
  EXPECT_EQ(platform::host::writeNewFile(file, "\n"), 0);
  // Taken between the writes and keepNewFile, the only time when the temporary name should exist.
  const std::vector<std::string> whileWriting = names();
  ASSERT_EQ(whileWriting.size(), 1u);
  EXPECT_NE(whileWriting[0], "picture.svg");  // written under another name, beside it
  EXPECT_TRUE(whileWriting[0].starts_with(".picture.svg.")) << whileWriting[0];
  EXPECT_EQ(platform::host::keepNewFile(file), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"picture.svg"});
  EXPECT_EQ(content(path("picture.svg")), "<svg/>\n");
}

TEST_F(NewFileTest, ReplacesAnOldFileOnlyOnceKept) {
  write(path("picture.svg"), "old");
  NewFile kept;
  ASSERT_EQ(platform::host::createNewFile(path("picture.svg"), kept), 0);
  EXPECT_EQ(platform::host::writeNewFile(kept, "new"), 0);
  // A reader still gets the whole old file after the new text has been written; only keepNewFile
  // puts "new" in its place.
  EXPECT_EQ(content(path("picture.svg")), "old");
  EXPECT_EQ(platform::host::keepNewFile(kept), 0);
  EXPECT_EQ(content(path("picture.svg")), "new");

  NewFile discarded;
  ASSERT_EQ(platform::host::createNewFile(path("picture.svg"), discarded), 0);
  EXPECT_EQ(platform::host::writeNewFile(discarded, "half"), 0);
  // Ends the second attempt in place of keepNewFile: its "half" must vanish with its temporary
  // file, and the "new" kept before must stay.
  platform::host::discardNewFile(discarded);
  EXPECT_EQ(names(), std::vector<std::string>{"picture.svg"});
  EXPECT_EQ(content(path("picture.svg")), "new");
}

TEST_F(NewFileTest, WhereNoneCanBeMadeSaysWhyAndLeavesNothing) {
  fs::create_directories(root_ / "folder");
  struct Case {
    std::string path;
    std::uint16_t error;
  };
  const Case cases[] = {
      {path("missing/picture.svg"), platform::kPathNotFound},
      {path("folder"), platform::kAccessDenied},  // a directory has the name
  };
  for (const Case& c : cases) {
    NewFile file;
    EXPECT_EQ(platform::host::createNewFile(c.path, file), c.error) << c.path;
    // After a failure the handle holds kNoFile, so there is nothing to keep or discard.
    EXPECT_EQ(file.handle, platform::host::kNoFile);
  }
  // The missing directory was not created on the way, and no temporary file stayed beside
  // "folder"; the next check looks inside it.
  EXPECT_EQ(names(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(root_ / "folder"));
}

#ifndef _WIN32
TEST_F(NewFileTest, ThroughALinkReplacesItsTargetWithItsPermissions) {
  write(path("target.svg"), "old");
  // Mode 0640 differs from the 0644 that a new file gets under the common umask of 022, so
  // permissions left at that default would show.
  fs::permissions(path("target.svg"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("target.svg", path("link.svg"));
  NewFile file;
  ASSERT_EQ(platform::host::createNewFile(path("link.svg"), file), 0);
  EXPECT_EQ(platform::host::writeNewFile(file, "new"), 0);
  EXPECT_EQ(platform::host::keepNewFile(file), 0);
  // Renaming a new file onto the link's own path would replace the link and leave target.svg old;
  // the link has to be resolved first.
  EXPECT_TRUE(fs::is_symlink(path("link.svg")));
  EXPECT_EQ(content(path("target.svg")), "new");
  EXPECT_EQ(fs::status(path("target.svg")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), (std::vector<std::string>{"link.svg", "target.svg"}));
}

TEST_F(NewFileTest, IntoAFifoIsWrittenDirectly) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  std::string received;
  // The reader needs a thread of its own, because opening a FIFO for reading and for writing
  // normally each wait for the other side.
  std::thread reader([&] { received = content(path("pipe")); });
  NewFile file;
  ASSERT_EQ(platform::host::createNewFile(path("pipe"), file), 0);
  EXPECT_TRUE(file.temporaryPath.empty());
  EXPECT_EQ(platform::host::writeNewFile(file, "through"), 0);
  EXPECT_EQ(platform::host::keepNewFile(file), 0);
  // Joined only after keepNewFile: content() returns at the end of the pipe, which comes once no
  // writer holds it open. Only after the join may received be read without a race.
  reader.join();
  EXPECT_EQ(received, "through");
  EXPECT_EQ(names(), std::vector<std::string>{"pipe"});
}
#endif
