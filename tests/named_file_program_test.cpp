// The whole program: the file counted is the one the user named, whatever
// its directory also holds and whatever other arguments follow. Each
// file of the tree has its own size, so row 4's size line tells them apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/rules/dos_names.h"
#include "tests/support/program_runner.h"

using testing_support::ProgramRun;
using testing_support::RunOptions;
using testing_support::runTallox;
using testing_support::screenRow;
using testing_support::TemporaryDirectory;

namespace {

std::string nestedDirectories(int levels) {
  std::string path;
  for (int level = 0; level < levels; ++level)
    path += "subdirectory_with_a_rather_long_name_2024_" + std::to_string(level) + "/";
  return path;
}

std::string shortNested(int levels) {
  std::string path;
  for (int level = 0; level < levels; ++level) path += "SUBDIREC\\";
  return path;
}

// A host path as row 4 shows it: "\" for "/", 8.3, upper case.
std::string shownForm(std::string hostPath) {
  std::replace(hostPath.begin(), hostPath.end(), '/', '\\');
  return platform::normalisedDosName(hostPath).substr(0, 79);
}

struct Case {
  std::vector<std::string> arguments;  // "{tree}" stands for the tree's host path
  std::string row4;                    // "{TREE}" for the tree's form on row 4
  int exitCode;
  std::string workingDirectory = "";  // below the tree
};

std::string withTree(std::string text, const std::string& placeholder, const std::string& tree) {
  for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) text.replace(at, placeholder.size(), tree);
  return text;
}

class NamedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("verylongfilename.text", "AAAA");
    tree.file("verylong.tex", "BB");
    tree.file("photo_2024_01.jpg", "photo one: 17");
    tree.file("photo_2024_02.jpg", "photo two: 18 byt");
    tree.file("photo_20.jpg", "ppp");
    tree.file("links/photo_2024_01.jpg", "linked photo: 19 by");
    ASSERT_EQ(link(path("links/photo_2024_01.jpg").c_str(), path("links/photo_2024_backup.jpg").c_str()), 0);
    tree.file("symlinks/photo_2024_01.jpg", "symlinked photo: 22 by");
    ASSERT_EQ(symlink("photo_2024_01.jpg", path("symlinks/photo_2024_backup.jpg").c_str()), 0);
    tree.file("my file.txt", "the file");
    tree.file("my", "wrong");
    tree.file("tab\tname.txt", "tabbed: 9");
    tree.file("notes", "notes!");
    tree.file("LongDirectoryName/inner.txt", "inner: 7");
    tree.file("UPPER.TXT", "upper case: 13");
    tree.file("Mixed_Case_Long_Name.txt", "mixed case: 13 + 3");
    tree.file("first.txt", "1");
    tree.file("second.txt", "22");
    ASSERT_EQ(symlink("first.txt", path("link_to_first").c_str()), 0);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    tree.file(nestedDirectories(6) + "report_final_version.txt", "the report");
    tree.file(nestedDirectories(6) + "report_f", "wrong");
    tree.file(nestedDirectories(8) + "report_final_version.txt", "the deep report: 21 b");
    tree.file(nestedDirectories(8) + "report_f", "wrong");
  }
  std::string path(const std::string& below) const { return tree.path() + "/" + below; }
  ProgramRun run(const std::vector<std::string>& arguments, const std::string& below,
                 const std::vector<std::string>& launcher = {}) {
    RunOptions options;
    options.workingDirectory = path(below);
    options.launcher = launcher;
    return runTallox(arguments, "", options);
  }
  void expectCase(const Case& c, const std::vector<std::string>& launcher = {}) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(withTree(argument, "{tree}", tree.path()));
    const std::string row4 = withTree(c.row4, "{TREE}", shownForm(tree.path()));
    const ProgramRun result = run(arguments, c.workingDirectory, launcher);
    const std::string label = c.arguments.empty() ? std::string("(none)") : c.arguments.front();
    EXPECT_EQ(result.exitCode, c.exitCode) << label;
    ASSERT_FALSE(result.screens.empty()) << label;
    EXPECT_EQ(screenRow(result.screens[0], 4), row4) << label;
  }
  TemporaryDirectory tree;
};

}  // namespace

TEST_F(NamedFileTest, EachSpellingReachesTheFileItNames) {
  std::vector<std::string> manySwitches(40, "/s");  // 120 characters of the tail's 127
  manySwitches.push_back("verylongfilename.text");
  const Case cases[] = {
      // A long name beside the short name its 8.3 form spells.
      {{"verylongfilename.text"}, "VERYLONG.TEX   4 bytes", 0},
      {{"verylong.tex"}, "VERYLONG.TEX   2 bytes", 0},
      {{"photo_2024_01.jpg"}, "PHOTO_20.JPG   13 bytes", 0},
      {{"photo_2024_02.jpg"}, "PHOTO_20.JPG   17 bytes", 0},
      // A path too long for the file specification: relative, or the name alone.
      {{"{tree}/" + nestedDirectories(6) + "report_final_version.txt"}, shortNested(6) + "REPORT_F.TXT   10 bytes", 0},
      {{nestedDirectories(8) + "report_final_version.txt"}, "REPORT_F.TXT   21 bytes", 0},
      {{"{tree}/" + nestedDirectories(8) + "report_final_version.txt"}, "REPORT_F.TXT   21 bytes", 0},
      {{"report_final_version.txt"}, "REPORT_F.TXT   10 bytes", 0, nestedDirectories(6)},
      // Blanks in a name: left out on row 4, never a split.
      {{"my file.txt"}, "MYFILE.TXT   8 bytes", 0},
      {{"tab\tname.txt"}, "TABNAME.TXT   9 bytes", 0},
      {{"notes/x"}, "NOTES\\X- file not found", 2},
      // Further arguments change nothing: the shell's two twins, links beside the file.
      {{"photo_2024_01.jpg", "photo_2024_02.jpg"}, "PHOTO_20.JPG   13 bytes", 0},
      {{"photo_2024_02.jpg", "photo_2024_01.jpg"}, "PHOTO_20.JPG   17 bytes", 0},
      {{"links/photo_2024_01.jpg", "links/photo_2024_backup.jpg"}, "LINKS\\PHOTO_20.JPG   19 bytes", 0},
      {{"symlinks/photo_2024_backup.jpg", "symlinks/photo_2024_01.jpg"}, "SYMLINKS\\PHOTO_20.JPG   22 bytes", 0},
      {{"LINKS\\PHOTO_20.JPG"}, "LINKS\\PHOTO_20.JPG- file not found", 2},  // never by the 8.3 cut
      {{"LINKS\\Photo_2024_01.JPG"}, "LINKS\\PHOTO_20.JPG   19 bytes", 0},
      {{"missing.txt", "first.txt"}, "MISSING.TXT- file not found", 2},
      // A missing long name never lands on its short twin; another case still finds it.
      {{"photo_2024_03.jpg"}, "PHOTO_20.JPG- file not found", 2},
      {{"mixed_case_long_name.txt"}, "MIXED_CA.TXT   18 bytes", 0},
      // A mistyped path says so.
      {{"/etc/hostz"}, "\\ETC\\HOSTZ- file not found", 2},
      {{"/srv/data/missing.txt"}, "\\SRV\\DATA\\MISSING.TXT- file not found", 2},
      {{"longdirectoryname/inner.txt"}, "LONGDIRE\\INNER.TXT   8 bytes", 0},  // the one path ignoring case
      {{"longdirectoryname/inner.tx"}, "LONGDIRE\\INNER.TX- file not found", 2},
      {{"/x/y", "second.txt"}, "\\X\\Y- file not found", 2},
      // The end of the tail cuts the name; what is left still names the file.
      {manySwitches, "VERYLO   4 bytes", 0},
      // What worked before.
      {{"upper.txt"}, "UPPER.TXT   14 bytes", 0},
      {{"LongDirectoryName/inner.txt"}, "LONGDIRE\\INNER.TXT   8 bytes", 0},
      {{"LONGDIRE\\INNER.TXT"}, "LONGDIRE\\INNER.TXT- file not found", 2},
      {{"LONGDIRECTORYNAME\\INNER.TXT"}, "LONGDIRE\\INNER.TXT   8 bytes", 0},
      {{"link_to_first"}, "LINK_TO_   1 bytes", 0},
      {{"LongDirectoryName"}, "LONGDIRE- file not found", 2},
      {{"fifo"}, "FIFO- file not found", 2},
      {{"{tree}/first.txt"}, "{TREE}\\FIRST.TXT   1 bytes", 0},
      {{"../first.txt"}, "..\\FIRST.TXT   1 bytes", 0, "LongDirectoryName"},
      {{"/q", "second.txt", "/z"}, "SECOND.TXT   2 bytes", 0},
      {{"/x", "/y", "second.txt"}, "SECOND.TXT   2 bytes", 0},
      {{"/X", "/Y"}, "", 1},
  };
  for (const Case& c : cases) expectCase(c);
}

// A home directory of mode 711: entered, never listed. Root lists any
// directory, so it runs the program without that privilege.
TEST_F(NamedFileTest, ADirectoryThatMayBeEnteredButNotListedStillYieldsTheNamedFile) {
  tree.file("home/user/notes.txt", "private: 10");
  tree.file("home/user/NOTES.TXT", "upper: 8");
  tree.file("home/user/verylongfilename.text", "long: 7");
  const std::vector<std::string> unprivileged =
      geteuid() == 0 ? std::vector<std::string>{"setpriv", "--bounding-set=-dac_override,-dac_read_search",
                                                "--inh-caps=-dac_override,-dac_read_search", "--"}
                     : std::vector<std::string>{};
  ASSERT_EQ(chmod(path("home/user").c_str(), 0311), 0);  // enter, no listing, even for its owner
  const Case cases[] = {
      {{"home/user/notes.txt"}, "HOME\\USER\\NOTES.TXT   11 bytes", 0},
      {{"home/user/verylongfilename.text"}, "HOME\\USER\\VERYLONG.TEX   7 bytes", 0},
      {{"HOME\\USER\\NOTES.TXT"}, "HOME\\USER\\NOTES.TXT   8 bytes", 0},              // its exact name
      {{"HOME\\USER\\VERYLONG.TEX"}, "HOME\\USER\\VERYLONG.TEX- file not found", 2},  // only a listing finds it
  };
  for (const Case& c : cases) expectCase(c, unprivileged);
  chmod(path("home/user").c_str(), 0755);
}
