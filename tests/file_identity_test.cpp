// Which file a name or an open handle stands for, through the host's
// face: the same file under every name and handle, another file never.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/host.h"

namespace fs = std::filesystem;

namespace {

class FileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tallox-identity-" + std::to_string(std::random_device()()));
    fs::create_directories(root_);
    for (const char* name : {"a", "b"}) std::ofstream(path(name), std::ios::binary) << name;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string path(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

}  // namespace

TEST_F(FileIdentityTest, EveryNameOfAFileIsThatFileAndNoOther) {
  fs::create_hard_link(path("a"), path("hard"));
  const auto a = platform::host::identityOfPath(path("a"));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(platform::host::identityOfPath(path("hard")), a);
  EXPECT_EQ(platform::host::identityOfPath((root_ / "." / "a").string()), a);
  EXPECT_NE(platform::host::identityOfPath(path("b")), a);
  EXPECT_EQ(platform::host::identityOfPath(path("missing")), std::nullopt);
  // The copy has the same bytes, but is another file.
  fs::copy_file(path("a"), path("copy"));
  EXPECT_NE(platform::host::identityOfPath(path("copy")), a);
}

TEST_F(FileIdentityTest, AnOpenFileIsTheFileItsNameIs) {
  platform::host::FileHandle handle = platform::host::kNoFile;
  ASSERT_EQ(platform::host::openHostFile(path("a"), handle), 0);
  const auto opened = platform::host::identityOfFile(handle);
  platform::host::closeFile(handle);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened, platform::host::identityOfPath(path("a")));
  EXPECT_NE(opened, platform::host::identityOfPath(path("b")));
}
