#include "platform/posix/host_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime.h"
#include "tests/temporary_directory.h"

using namespace platform;
using namespace platform::posix;
using testing_support::TemporaryDirectory;

namespace {

std::string dosForm(std::string hostPath) {
  std::replace(hostPath.begin(), hostPath.end(), '/', '\\');
  return hostPath;
}

std::string tailFor(std::vector<std::string> arguments) {
  std::vector<char*> argv{const_cast<char*>("tallox")};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return commandTailFromArguments(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { forgetNamedArguments(); }
  void TearDown() override { forgetNamedArguments(); }
  // The host file a DOS name (below the tree) reaches, or "" when none.
  std::string reached(const std::string& dosBelowTree) const {
    const auto path = hostPathOf(dosForm(tree.path()) + "\\" + dosBelowTree);
    return path && isExistingHostFile(*path) ? std::filesystem::canonical(*path).string() : std::string();
  }
  std::string canonical(const std::string& below) const {
    return std::filesystem::canonical(tree.path() + "/" + below).string();
  }
  TemporaryDirectory tree;
};

TEST_F(HostFilesTest, NamesMatchIgnoringCaseOrByTheir83Form) {
  tree.file("notes.txt", "n");
  tree.file("verylongfilename.text", "v");
  tree.file("longdirectoryname/inner.txt", "i");
  tree.file("Mixed.Case", "m");
  EXPECT_EQ(reached("NOTES.TXT"), canonical("notes.txt"));
  EXPECT_EQ(reached("VERYLONG.TEX"), canonical("verylongfilename.text"));
  EXPECT_EQ(reached("LONGDIRE\\INNER.TXT"), canonical("longdirectoryname/inner.txt"));
  EXPECT_EQ(reached("MIXED.CAS"), canonical("Mixed.Case"));
  EXPECT_EQ(reached("NOTES.TX"), "");
  EXPECT_EQ(reached("NOTES.TXT\\"), "");
  EXPECT_EQ(reached(""), "");
}

TEST_F(HostFilesTest, SeveralCandidatesNeedOneTheUserNamed) {
  const std::string first = tree.file("photo_2024_01.jpg", "1");
  tree.file("photo_2024_02.jpg", "2");
  EXPECT_EQ(reached("PHOTO_20.JPG"), "");  // never a guess
  tailFor({first});
  EXPECT_EQ(reached("PHOTO_20.JPG"), canonical("photo_2024_01.jpg"));
  forgetNamedArguments();
  tailFor({tree.path() + "/PHOTO_20.JPG"});  // the 8.3 form names no host file
  EXPECT_EQ(reached("PHOTO_20.JPG"), "");
}

TEST_F(HostFilesTest, NamesThatDifferOnlyInCaseAreAmbiguousUnlessNamed) {
  tree.file("readme", "lower");
  tree.file("README", "upper");
  EXPECT_EQ(reached("README"), "");
  tailFor({tree.path() + "/readme"});
  EXPECT_EQ(reached("README"), canonical("readme"));
}

TEST_F(HostFilesTest, OnlyRegularFilesExistAfterLinks) {
  tree.file("target.txt", "t");
  ASSERT_EQ(symlink((tree.path() + "/target.txt").c_str(), (tree.path() + "/link.txt").c_str()), 0);
  ASSERT_EQ(symlink((tree.path() + "/missing").c_str(), (tree.path() + "/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((tree.path() + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(tree.path() + "/subdir");
  EXPECT_EQ(reached("LINK.TXT"), canonical("target.txt"));
  EXPECT_EQ(reached("DANGLING"), "");
  EXPECT_EQ(reached("FIFO"), "");
  EXPECT_EQ(reached("SUBDIR"), "");
  EXPECT_FALSE(isExistingHostFile("/dev/null"));
}

TEST_F(HostFilesTest, DrivePrefixesDotsAndRelativePaths) {
  tree.file("up.txt", "u");
  std::filesystem::create_directory(tree.path() + "/down");
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(tree.path() + "/down");
  const auto relative = hostPathOf("..\\UP.TXT");
  const auto driveRelative = hostPathOf("C:..\\UP.TXT");
  const auto rooted = hostPathOf("C:" + dosForm(tree.path()) + "\\.\\DOWN\\..\\UP.TXT");
  std::filesystem::current_path(here);
  ASSERT_TRUE(relative && driveRelative && rooted);
  EXPECT_EQ(*relative, "../up.txt");
  EXPECT_EQ(*driveRelative, "../up.txt");
  EXPECT_EQ(std::filesystem::canonical(*rooted), canonical("up.txt"));
  EXPECT_FALSE(hostPathOf("C:\\").has_value());
  EXPECT_FALSE(hostPathOf(std::string("A\0B", 3)).has_value());
}

TEST_F(HostFilesTest, CommandTailFromArguments) {
  const std::string file = tree.file("data.txt", "d");
  EXPECT_EQ(tailFor({}), "");
  EXPECT_EQ(tailFor({"/X", file, "a/b/c", "caf\xC3\xA9", ""}), " /X " + dosForm(file) + " a/b/c caf\x82 ");
  EXPECT_EQ(tailFor({tree.path()}), " " + dosForm(tree.path()));  // a directory is a host path too
}

TEST_F(HostFilesTest, SearchFileTriesTheNameThenEachDirectory) {
  tree.file("found.dat", "f");
  const std::string dir = dosForm(tree.path());
  EXPECT_EQ(searchFile(dir + "\\FOUND.DAT", "").view(), dir + "\\FOUND.DAT");
  EXPECT_EQ(searchFile("FOUND.DAT", "C:\\NOWHERE;" + dir).view(), dir + "\\FOUND.DAT");
  EXPECT_EQ(searchFile("FOUND.DAT", dir + "\\;;").view(), dir + "\\FOUND.DAT");
  EXPECT_EQ(searchFile("NOPE.DAT", dir).view(), "");
}
