// The Windows host's names and files, in a scratch folder under wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "platform/windows/host_names.h"
#include "platform/windows/wide_text.h"

using namespace platform;
using namespace platform::windows;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the temporary folder, the current directory while a
// test runs.
class WindowsHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names that arguments were given outlive a test, so they are cleared at both ends; a
    // left-over one could make a later DOS name reach a file.
    forgetNamedArguments();
    previous_ = fs::current_path();
    // The process id keeps test programs that run at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("tallox-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(root_);
    // The tests use relative names, which are looked up from the current directory.
    fs::current_path(root_);
  }
  void TearDown() override {
    forgetNamedArguments();
    // Windows does not remove a folder that is a process's current directory, so the old one is
    // restored before remove_all.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  static void file(const fs::path& path, const std::string& content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the content is on disk
    // when the function returns. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << content;
  }
  // Whether a DOS name reaches the file `below` the folder (the same file,
  // whatever the case of its spelling).
  bool reaches(const std::string& dosName, const fs::path& below) const {
    const auto path = hostPathOf(dosName);
    // The order matters: fs::equivalent throws for a file that does not exist, so it runs only
    // after the name gave a path to an existing file.
    return path && isExistingHostFile(*path) && fs::equivalent(*path, root_ / below);
  }
  // A name may fail in two ways, both accepted here: it gives no host path at all, or a path where
  // no file is.
  static bool reachesNothing(const std::string& dosName) {
    const auto path = hostPathOf(dosName);
    return !path || !isExistingHostFile(*path);
  }
  std::string rootDosForm() const { return cp437FromWide(root_.wstring()); }
  // The tail for arguments typed in UTF-16, as the command line holds them.
  static std::string tailFor(const std::vector<std::wstring>& arguments) {
    std::vector<std::string> inUtf8;
    for (const std::wstring& argument : arguments) inUtf8.push_back(utf8FromWide(argument));
    return commandTailFromArguments(inUtf8);
  }
  fs::path root_;

 private:
  fs::path previous_;
};

}  // namespace

TEST_F(WindowsHostTest, ArgumentsNamingAFileReachItUnderTheirDosForm) {
  file("notes.txt", "1");
  file("my file.txt", "22");
  file("docs/a.txt", "333");
  file("docs/verylongfilename.text", "4444");
  // Both long names cut to VERYLONG.TEX, so the last case below shows that the short form reaches
  // the file the argument named and not its neighbour.
  file("docs/verylongfilename.textile", "55555");  // the same 8.3 form
  struct Case {
    std::wstring argument;
    std::string passed;
    fs::path file;
  };
  const Case cases[] = {
      {L"notes.txt", "notes.txt", "notes.txt"},
      {L"my file.txt", "myfile.txt", "my file.txt"},
      {L"docs\\a.txt", "docs\\a.txt", "docs/a.txt"},
      {L"docs/a.txt", "docs\\a.txt", "docs/a.txt"},
      {L"DOCS\\VERYLONGFILENAME.TEXTILE", "DOCS\\VERYLONG.TEX", "docs/verylongfilename.textile"},
  };
  for (const Case& c : cases) {
    forgetNamedArguments();
    // The tail begins with a blank, as a DOS command tail does. Building it also records which
    // file the short name stands for, so it has to come before the lookup on the next line.
    EXPECT_EQ(tailFor({c.argument}), " " + c.passed);
    EXPECT_TRUE(reaches(c.passed, c.file)) << c.passed;
  }
}

TEST_F(WindowsHostTest, AFullPathIsPassedWholeOrShortenedToFit) {
  file("notes.txt", "1");
  // substr(1) drops the blank that the tail begins with.
  const std::string dosForm = tailFor({(root_ / "notes.txt").wstring()}).substr(1);
  EXPECT_TRUE(reaches(dosForm, "notes.txt")) << dosForm;
  EXPECT_TRUE(dosForm.starts_with("C:\\")) << dosForm;
  // Even relative to the current directory this path has 120 characters, too many for the 79
  // checked below. Cut to 8 characters a folder and 8.3 for the file, it has 57.
  const fs::path deep = fs::path("a-long-folder-name") / "another-long-folder" / "and-one-more-folder" /
                        "yet-another-folder" / "and-the-last-of-them" / "verylongfilename.text";
  file(deep, "deep");
  forgetNamedArguments();
  const std::string passed = tailFor({(root_ / deep).wstring()}).substr(1);
  EXPECT_LE(passed.size(), 79u) << passed;
  EXPECT_EQ(passed, "a-long-f\\another-\\and-one-\\yet-anot\\and-the-\\verylong.tex");
  // No folder on disk bears these cut names; they lead to the file only because the argument was
  // recorded.
  EXPECT_TRUE(reaches(passed, deep));
}

TEST_F(WindowsHostTest, OtherArgumentsNameNothingAndPassAsTypedOrInDosForm) {
  // A trap: if "my report.txt" were split at its blank, the first half would name this file.
  file("my", "wrong");
  file("verylongfilename.text", "2");
  // The é has a place in code page 437, at 0x82, and the Chinese character has none, so it becomes
  // a question mark. So do the escape byte and the circle, which that code page draws for control
  // code 9. The slash turns into a backslash inside a path, but /X stays as typed.
  EXPECT_EQ(tailFor({L"/X", L"missing.txt", L"docs/missing.txt", L"caf\u00e9", L"\u4e2d", L"my report.txt",
                     L"a\x1b[2J\u25cb"}),
            " /X missing.txt docs\\missing.txt caf\x82 ? myreport.txt a?[2J?");
  for (const char* name : {"MISSING.TXT", "DOCS\\MISSING.TXT", "MYREPORT.TXT"}) {
    EXPECT_TRUE(reachesNothing(name)) << name;
  }
  forgetNamedArguments();
  // Called only for what it records; the tail itself is not needed.
  tailFor({L"verylong.tex"});
  EXPECT_TRUE(reachesNothing("VERYLONG.TEX"));  // never the long name by its 8.3 cut
}

TEST_F(WindowsHostTest, DosNamesNoArgumentMadeAreLookedUpComponentByComponent) {
  file("notes.txt", "1");
  file("verylongfilename.text", "2");
  file("longdirectoryname/inner.txt", "3");
  // These twins share their 8.3 form, so TWINS\VERYLONG.TEX could mean either and has to reach
  // neither.
  file("twins/verylongfilename.text", "4");
  file("twins/verylongfilename.textile", "5");
  fs::create_directories("folder");
  // Upper case finds the lower-case file, and a long component matches when spelled in full.
  EXPECT_TRUE(reaches("NOTES.TXT", "notes.txt"));
  EXPECT_TRUE(reaches("VERYLONGFILENAME.TEXT", "verylongfilename.text"));
  EXPECT_TRUE(reaches("LONGDIRECTORYNAME\\INNER.TXT", "longdirectoryname/inner.txt"));
  EXPECT_TRUE(reachesNothing("VERYLONG.TEX"));  // never by the 8.3 cut
  EXPECT_TRUE(reachesNothing("LONGDIRE\\INNER.TXT"));
  EXPECT_TRUE(reaches(rootDosForm() + "\\NOTES.TXT", "notes.txt"));
  EXPECT_TRUE(reachesNothing("TWINS\\VERYLONG.TEX"));
  // In turn a folder, a device, an extension one letter short, a file name with a trailing
  // backslash and an empty name.
  for (const char* name : {"FOLDER", "NUL", "NOTES.TX", "NOTES.TXT\\", ""}) EXPECT_TRUE(reachesNothing(name)) << name;
}

TEST_F(WindowsHostTest, FilesOpenSizeAndReadWithDosErrorNumbers) {
  file("five.txt", "12345");
  fs::create_directories("folder");
  host::FileHandle handle = host::kNoFile;
  EXPECT_EQ(host::openFile("MISSING.TXT", true, handle), kFileNotFound);
  // A folder and a device are there but are no files, so they give access denied, where a missing
  // name gives file not found.
  EXPECT_EQ(host::openFile("FOLDER", true, handle), kAccessDenied);
  EXPECT_EQ(host::openFile("NUL", true, handle), kAccessDenied);
  EXPECT_FALSE(host::fileExists("FOLDER"));
  ASSERT_TRUE(host::fileExists("FIVE.TXT"));
  ASSERT_EQ(host::openFile("FIVE.TXT", true, handle), 0);
  std::int64_t size = 0;
  EXPECT_EQ(host::fileSize(handle, size), 0);
  EXPECT_EQ(size, 5);
  char buffer[8] = {};
  std::int64_t got = 0;
  EXPECT_EQ(host::readFile(handle, buffer, 3, got), 0);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(std::string(buffer, 3), "123");
  // The first read took 3 of the 5 bytes, so 2 are left and a request for 3 comes up short.
  EXPECT_EQ(host::readFile(handle, buffer, 3, got), kShortRead);
  EXPECT_EQ(host::closeFile(handle), 0);
}

// The walk's view of a folder: every entry with what it names, "." and
// ".." left out; a folder that is not there is no listing.
TEST_F(WindowsHostTest, AFoldersEntriesComeWithTheirKinds) {
  file("tree/b.txt", "b");
  file("tree/a b", "blank");
  file("tree/sub/deep.txt", "deep");
  // The wide literal gives the accented name to the file system directly, independent of the
  // narrow code page. The listing returns it in UTF-8, where é is the two bytes C3 A9.
  file(fs::path(L"tree/\u00e9t\u00e9.txt"), "a name beyond ASCII");
  fs::create_directories("tree/empty");
  std::vector<host::DirectoryEntry> entries;
  ASSERT_EQ(host::listDirectory("tree", entries), 0);
  // The map sorts by name, so the comparison does not depend on the order in which the folder is
  // listed.
  std::map<std::string, host::NodeKind> kinds;
  for (const host::DirectoryEntry& entry : entries) {
    EXPECT_FALSE(entry.isLink) << entry.name;
    kinds[entry.name] = entry.target;
  }
  const std::map<std::string, host::NodeKind> expected = {
      {"a b", host::NodeKind::regularFile},
      {"b.txt", host::NodeKind::regularFile},
      {"empty", host::NodeKind::directory},
      {"sub", host::NodeKind::directory},
      {"\xc3\xa9t\xc3\xa9.txt", host::NodeKind::regularFile},
  };
  EXPECT_EQ(kinds, expected);
  // The same vector is passed again while it still holds the entries of "tree", so its being empty
  // afterwards shows that a listing replaces what was there. The trailing slash is accepted.
  ASSERT_EQ(host::listDirectory("tree/empty/", entries), 0);
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(host::isDirectory("tree/sub"));
  EXPECT_FALSE(host::isDirectory("tree/b.txt"));
  EXPECT_EQ(host::listDirectory("missing", entries), kPathNotFound);
  EXPECT_NE(host::listDirectory("tree/b.txt", entries), 0);
  EXPECT_TRUE(entries.empty());
}

// A standard handle its parent closed is a value the next handle made may
// get: held at start, it names no file the program makes, and each use of
// it fails as on a stream that is not open.
TEST_F(WindowsHostTest, AStandardHandleThatNamesNothingOpenIsNoFileMadeLater) {
  const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (const DWORD stream : streams) {
    const HANDLE saved = GetStdHandle(stream);
    // Opened only to be closed again: this gives a handle value that was valid a moment ago and
    // that Windows may hand out next.
    const HANDLE closed = CreateFileW(L"gone.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(closed));
    SetStdHandle(stream, closed);
    // Has to run before the next handle is made. Otherwise the picture could be given the closed
    // value and standard output would write into it.
    host::holdStandardStreams();
    host::NewFile picture;
    ASSERT_EQ(host::createNewFile("picture.svg", picture), 0) << stream;
    char byte = 0;
    std::int64_t got = 0;
    // The outcome is kept and checked only after the saved handle is back, since a failure report
    // itself needs the standard streams.
    const bool failsAsNotOpen = stream == STD_INPUT_HANDLE
                                    ? host::readSome(host::standardInput(), &byte, 1, got) == kInvalidHandle
                                : stream == STD_OUTPUT_HANDLE ? !host::writeStandardOutput("counts")
                                                              : !host::writeStandardError("message");
    EXPECT_EQ(host::writeNewFile(picture, "<svg/>"), 0);
    EXPECT_EQ(host::keepNewFile(picture), 0);
    SetStdHandle(stream, saved);
    EXPECT_TRUE(failsAsNotOpen) << stream;
    std::ifstream kept("picture.svg", std::ios::binary);
    // The picture holds its own text alone, so neither "counts" nor "message" ended up in it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "<svg/>") << stream;
  }
}
