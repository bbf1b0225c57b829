/*
 * Follows a host file name through the whole round trip: arguments become a DOS command tail, the
 * tail is read and normalised as the program would do it, and the resulting DOS name is resolved
 * back to a host file. Making the tail also records which argument each DOS name came from, and
 * later lookups consult that record, so the order is forget, make the tail, then look up. The
 * record, the command tail and the current directory belong to the whole process, which is why
 * tests and single cases reset them. Results are compared as canonical paths or as DOS error
 * codes.
 */
#include "platform/posix/host_names.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cmdline/file_name.h"
#include "cmdline/parameter_reader.h"
#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "platform/rules/dos_names.h"
#include "platform/runtime.h"
#include "tests/support/temporary_directory.h"

using namespace platform;
using namespace platform::posix;
using testing_support::TemporaryDirectory;

namespace {

// Called for more than its result: it also records the arguments, so a test may call it and drop
// the tail just to give a DOS name its owner.
std::string tailFor(const std::vector<std::string>& arguments) { return commandTailFromArguments(arguments); }

// The name the program opens for a command tail, taken as its driver
// takes it: the first ordinary parameter, cut to 79, normalised, cut to 79.
std::string programNameFor(const std::string& tail) {
  // The reader's flag outlives a call, so it is cleared with each new tail; many tails are read in
  // one process.
  setCommandTail(tail);
  cmdline::tailCopied = false;
  const ShortString<79> parameter = cmdline::readParameter("", "", false);
  const ShortString<79> specification = cmdline::normaliseFileName(parameter, "", "");
  return specification.str();
}

// With an error code passed in, a path that does not exist gives an empty string instead of an
// exception.
std::string canonicalOf(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::canonical(path, ignored).string();
}

// The host file a DOS name reaches, or "" when none.
std::string reached(const std::string& dosName) {
  // The path is optional, since some DOS names have no host path at all; it is tested before it is
  // used.
  const HostPath target = hostPathOf(dosName);
  return target.path && isExistingHostFile(*target.path) ? canonicalOf(*target.path) : std::string();
}

std::uint16_t openError(const std::string& dosName) {
  host::FileHandle handle = host::kNoFile;
  const std::uint16_t error = host::openFile(dosName, true, handle);
  // Only a successful open leaves a handle to close. The result is 0 then, and the DOS error code
  // otherwise.
  if (error == 0) host::closeFile(handle);
  return error;
}

}  // namespace

// Each test runs in its own tree as the current directory.
class HostFilesTest : public ::testing::Test {
 protected:
  // Arguments recorded by an earlier test could otherwise answer this test's lookups.
  void SetUp() override {
    forgetNamedArguments();
    std::filesystem::current_path(tree.path());
  }
  // The tree is a member and is destroyed after TearDown, so the process must have left it by
  // then.
  void TearDown() override {
    std::filesystem::current_path(home);
    forgetNamedArguments();
  }
  std::string canonical(const std::string& below) const { return canonicalOf(tree.path() + "/" + below); }
  // What the program reaches when started with these arguments.
  std::string reachedFrom(const std::vector<std::string>& arguments) {
    // Each call starts from an empty record, so only the arguments given here can own the name.
    forgetNamedArguments();
    return reached(programNameFor(tailFor(arguments)));
  }
  // Read while the fixture is constructed, before SetUp moves into the tree, so it holds the
  // directory to go back to.
  const std::filesystem::path home = std::filesystem::current_path();
  TemporaryDirectory tree;
};

TEST_F(HostFilesTest, NamesMatchExactlyOrIgnoringCaseNeverByTheir83Form) {
  tree.file("notes.txt", "n");
  tree.file("verylongfilename.text", "v");
  tree.file("longdirectoryname/inner.txt", "i");
  tree.file("Mixed.Case", "m");
  EXPECT_EQ(reached("notes.txt"), canonical("notes.txt"));
  EXPECT_EQ(reached("NOTES.TXT"), canonical("notes.txt"));
  EXPECT_EQ(reached("MIXED.CASE"), canonical("Mixed.Case"));
  EXPECT_EQ(reached("LONGDIRECTORYNAME\\INNER.TXT"), canonical("longdirectoryname/inner.txt"));
  // From here on each name is an 8.3 cut of something in the tree, a shorter spelling, a file name
  // with a separator after it, or empty; none may reach a file.
  EXPECT_EQ(reached("VERYLONG.TEX"), "");
  EXPECT_EQ(reached("LONGDIRE\\INNER.TXT"), "");
  EXPECT_EQ(reached("MIXED.CAS"), "");
  EXPECT_EQ(reached("NOTES.TX"), "");
  EXPECT_EQ(reached("NOTES.TXT\\"), "");
  EXPECT_EQ(reached(""), "");
}

// Each argument names the file of its spelling, else the one file equal
// to it ignoring case, else nothing: never another file by its 8.3 cut,
// a part of it or its first word.
TEST_F(HostFilesTest, EachArgumentNamesItsOwnFileOrNone) {
  // A decoy: the first word of "my report.txt", which a lookup that split the argument at its
  // blank would open.
  tree.file("my", "wrong");
  tree.file("upper.txt", "a");
  tree.file("UPPER.TXT", "ccc");
  tree.file("notes.txt", "n");
  tree.file("datafile_2025.csv", "d");
  tree.file("Sub Dir/Inner.Txt", "i");
  tree.file("verylongfilename.text", "v");
  struct Case {
    std::string argument;
    std::string programName;
    std::string file;  // "": names nothing
  };
  // "Upper.txt" equals two files ignoring case and neither exactly, so it names nothing.
  // "datafile.csv" has the same 8.3 form as datafile_2025.csv but must not open it. Blanks vanish
  // from the program's name, so "sub dir" shows as SUBDIR, yet the file is still reached through
  // the recorded argument.
  const Case cases[] = {
      {"my report.txt", "MYREPORT.TXT", ""},
      {"Upper.txt", "UPPER.TXT", ""},
      {"upper.txt", "UPPER.TXT", "upper.txt"},
      {"UPPER.TXT", "UPPER.TXT", "UPPER.TXT"},
      {"./NOTES.TXT", ".\\NOTES.TXT", "notes.txt"},
      {"NOTES.TXT", "NOTES.TXT", "notes.txt"},
      {"datafile.csv", "DATAFILE.CSV", ""},
      {"sub dir/inner.txt", "SUBDIR\\INNER.TXT", "Sub Dir/Inner.Txt"},
      {"VeryLongFileName.Text", "VERYLONG.TEX", "verylongfilename.text"},
      {"verylong.tex", "VERYLONG.TEX", ""},
  };
  for (const Case& c : cases) {
    // Several cases share the name UPPER.TXT or VERYLONG.TEX, so a record left from the case
    // before could give the wrong file.
    forgetNamedArguments();
    const std::string name = programNameFor(tailFor({c.argument}));
    EXPECT_EQ(name, c.programName) << c.argument;
    EXPECT_EQ(reached(name), c.file.empty() ? "" : canonical(c.file)) << c.argument;
    if (c.file.empty()) {
      EXPECT_EQ(openError(name), kFileNotFound) << c.argument;
    }
  }
}

TEST_F(HostFilesTest, AnExactNameComesBeforeOthersThatDifferInCase) {
  tree.file("readme", "lower");
  tree.file("README", "upper");
  EXPECT_EQ(reached("README"), canonical("README"));
  EXPECT_EQ(reached("readme"), canonical("readme"));
  EXPECT_EQ(reached("Readme"), "");  // two candidates: never a guess
  // Only the record matters here. README exists under exactly that spelling, yet the name now
  // belongs to the typed argument and leads to the lower-case file.
  tailFor({"readme"});
  EXPECT_EQ(reached("README"), canonical("readme"));  // the argument's own file
}

TEST_F(HostFilesTest, SeveralCandidatesAreNotFoundUnlessOneIsNamed) {
  // Both photos shorten to PHOTO_20.JPG, so that name alone cannot tell them apart; only a
  // recorded argument can, and of two arguments with the same short form the first one owns it.
  tree.file("photo_2024_01.jpg", "1");
  tree.file("photo_2024_02.jpg", "2");
  EXPECT_EQ(reached("PHOTO_20.JPG"), "");
  EXPECT_EQ(reachedFrom({"photo_2024_01.jpg"}), canonical("photo_2024_01.jpg"));
  EXPECT_EQ(reachedFrom({"photo_2024_02.jpg", "photo_2024_01.jpg"}), canonical("photo_2024_02.jpg"));
  EXPECT_EQ(reachedFrom({"PHOTO_20.JPG"}), "");                       // the 8.3 form names no host file
  EXPECT_EQ(reachedFrom({tree.path() + "/PHOTO_20.JPG"}), "");        // nor as a host path
  // The first argument names no file but still claims the short form, so the photo typed second is
  // not opened in its place.
  EXPECT_EQ(reachedFrom({"PHOTO_20.JPG", "photo_2024_01.jpg"}), "");  // the first argument wins
}

TEST_F(HostFilesTest, EntriesThatAreOneFileAreOneCandidate) {
  tree.file("notes.txt", "n");
  ASSERT_EQ(link("notes.txt", "NOTES.TXT"), 0);
  ASSERT_EQ(symlink("notes.txt", "Notes.txt"), 0);
  // Asks whether it is the same file instead of comparing paths: the lookup may return any of the
  // spellings, and a hard link keeps its own name in canonical form.
  const auto isNotes = [this](const std::string& path) {
    std::error_code ignored;
    return std::filesystem::equivalent(path, canonical("notes.txt"), ignored);
  };
  EXPECT_TRUE(isNotes(reached("NOTES.tXT")));
  EXPECT_TRUE(isNotes(reachedFrom({"nOtes.txt"})));
  // A separate file whose name differs only in case, so there are now two candidates and the
  // lookup has to give up.
  tree.file("noTES.TXT", "o");
  forgetNamedArguments();  // the argument's own name leads to what it named then
  EXPECT_EQ(reached("NOTES.tXT"), "");
  EXPECT_EQ(reachedFrom({"nOtes.txt"}), "");
}

TEST_F(HostFilesTest, OnlyRegularFilesExistAfterLinks) {
  tree.file("target.txt", "t");
  ASSERT_EQ(symlink((tree.path() + "/target.txt").c_str(), "link.txt"), 0);
  ASSERT_EQ(symlink((tree.path() + "/missing").c_str(), "dangling"), 0);
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  std::filesystem::create_directory("subdir");
  EXPECT_EQ(reached("LINK.TXT"), canonical("target.txt"));
  EXPECT_EQ(reached("DANGLING"), "");
  EXPECT_EQ(reached("FIFO"), "");
  EXPECT_EQ(reached("SUBDIR"), "");
  // A device exists but is not a regular file, so it is refused like the FIFO and the directory
  // above.
  EXPECT_FALSE(isExistingHostFile("/dev/null"));
}

TEST_F(HostFilesTest, DrivePrefixesDotsAndRelativePaths) {
  tree.file("up.txt", "u");
  std::filesystem::create_directory("down");
  std::filesystem::current_path("down");
  const HostPath relative = hostPathOf("..\\UP.TXT");
  const HostPath driveRelative = hostPathOf("C:..\\UP.TXT");
  // The path goes down into a directory spelled in the other case and comes back up, so dots, case
  // and the drive letter are all resolved in one name.
  std::string rooted = "C:" + tree.path() + "\\.\\DOWN\\..\\UP.TXT";
  std::replace(rooted.begin(), rooted.end(), '/', '\\');
  EXPECT_EQ(relative.path, "../up.txt");
  EXPECT_EQ(driveRelative.path, "../up.txt");
  EXPECT_EQ(reached(rooted), canonical("up.txt"));
  EXPECT_FALSE(hostPathOf("C:\\").path.has_value());
  // The length is passed so that the zero byte stays in the name; a host call would stop there and
  // see only "A".
  EXPECT_FALSE(hostPathOf(std::string("A\0B", 3)).path.has_value());
}

TEST_F(HostFilesTest, AMissingDirectoryOnTheWayIsPathNotFound) {
  tree.file("notes", "a file, no directory");
  std::filesystem::create_directory("dir");
  struct Case {
    std::vector<std::string> arguments;  // none: the DOS name is typed as it is
    std::string dosName;
    std::uint16_t error;
  };
  // The error depends on the directory part: if it exists only the file is missing, and if it does
  // not, or is itself a file as in NOTES\X, the path is missing.
  const Case cases[] = {
      {{}, "MISSING.TXT", kFileNotFound},
      {{}, "DIR\\MISSING.TXT", kFileNotFound},
      {{}, "NODIR\\X.TXT", kPathNotFound},
      {{}, "NOTES\\X", kPathNotFound},
      {{"dir/missing.txt"}, "DIR\\MISSING.TXT", kFileNotFound},
      {{"nodir/deeper/x"}, "NODIR\\DEEPER\\X", kPathNotFound},
      {{"notes/x"}, "NOTES\\X", kPathNotFound},
  };
  for (const Case& c : cases) {
    forgetNamedArguments();
    if (!c.arguments.empty()) {
      // Makes sure the argument really leads to the DOS name opened next; otherwise the case would
      // test an unrecorded name.
      ASSERT_EQ(programNameFor(tailFor(c.arguments)), c.dosName);
    }
    EXPECT_EQ(openError(c.dosName), c.error) << c.dosName;
    EXPECT_FALSE(host::fileExists(c.dosName)) << c.dosName;
  }
}

TEST_F(HostFilesTest, CommandTailFromArguments) {
  tree.file("data.txt", "d");
  tree.file("my file.txt", "m");
  tree.file("verylongfilename.text", "v");
  std::filesystem::create_directory("LongDirectoryName");
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  // Each argument brings one blank before it, so the empty one leaves just a blank at the end.
  // Blanks inside an argument are dropped to keep it one parameter: "missing name" becomes
  // "missingname" and is then cut to eight characters. The two UTF-8 bytes of é turn into the
  // single byte 82h, while a character with no DOS form and the escape code each become one
  // question mark.
  const Case cases[] = {
      {{}, ""},
      {{"/X", "data.txt", "a/b/c", "caf\xC3\xA9", ""}, " /X data.txt a\\b\\c caf\x82 "},
      {{"my file.txt"}, " myfile.txt"},
      {{"verylongfilename.text"}, " verylong.tex"},
      {{"missing name"}, " missingn"},        // one parameter, named or not
      {{"x\xE2\x97\x8B\x1b[2J"}, " x??[2J"},  // no control code in the tail
      {{"/etc/hostz", "/srv/data/missing.txt"}, " \\etc\\hostz \\srv\\data\\missing.txt"},
      {{"/x", "/etc"}, " /x \\etc"},  // a leading "/" naming nothing is a switch
      {{"longdirectoryname/inner.txt"}, " longdire\\inner.txt"},
      {{tree.path()}, " \\tmp\\tallox-t"},  // a directory is a host path too
  };
  for (const Case& c : cases) {
    forgetNamedArguments();
    EXPECT_EQ(tailFor(c.arguments), c.tail);
  }
}

TEST_F(HostFilesTest, FormsTooLongForTheFileSpecificationStillNameTheirFile) {
  const std::string deep = "subdirectory_with_a_rather_long_name_2024";
  std::string nested;
  // Each level shortens to eight characters and a backslash, so eight levels take 72; with
  // REPORT_F.TXT that makes 84, more than the 79 a specification holds, and the name alone is
  // passed on.
  for (int level = 0; level < 8; ++level) nested += deep + "_" + std::to_string(level) + "/";
  tree.file(nested + "report_final_version.txt", "the report");
  // A decoy named like the shortened report; an argument for the longer name must not end up here,
  // though the last case asks for it by its own name.
  tree.file(nested + "report_f", "wrong");
  const std::string deepAlphabet = "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/aa/bb/cc";
  tree.file(deepAlphabet + "/ll.txt", "l");
  struct Case {
    std::string argument;
    std::string programName;
    std::string file;
  };
  // The second path is too long with the tree in front, but it lies below the current directory,
  // and the part below that is 67 characters and fits.
  const Case cases[] = {
      {nested + "report_final_version.txt", "REPORT_F.TXT", nested + "report_final_version.txt"},
      {tree.path() + "/" + deepAlphabet + "/ll.txt",
       "A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R\\S\\T\\U\\V\\W\\X\\Y\\Z\\AA\\BB\\CC\\LL.TXT",
       deepAlphabet + "/ll.txt"},
      {tree.path() + "/" + nested + "report_f", "REPORT_F", nested + "report_f"},
  };
  for (const Case& c : cases) {
    forgetNamedArguments();
    const std::string name = programNameFor(tailFor({c.argument}));
    EXPECT_EQ(name, c.programName);
    EXPECT_EQ(reached(name), canonical(c.file)) << c.argument;
  }
  std::filesystem::current_path(nested);  // the long path lies outside: the name alone
  forgetNamedArguments();
  EXPECT_EQ(programNameFor(tailFor({tree.path() + "/" + deepAlphabet + "/ll.txt"})), "LL.TXT");
  EXPECT_EQ(reached("LL.TXT"), canonical(deepAlphabet + "/ll.txt"));
}

TEST_F(HostFilesTest, AnArgumentCutByTheEndOfTheTailStillNamesItsFile) {
  tree.file("verylongfilename.text", "v");
  // The decoy has exactly the name that is left once the tail is cut, so a lookup by name alone
  // would open it.
  tree.file("verylo", "decoy");
  std::vector<std::string> arguments(40, "/s");  // 120 characters of switches
  arguments.push_back("verylongfilename.text");
  const std::string tail = tailFor(arguments);
  EXPECT_EQ(tail.substr(120), " verylong.tex");  // the runtime keeps 127 characters of it
  // The switches fill 120 of the 127 characters, which leaves room for the blank and six letters
  // of the name.
  EXPECT_EQ(programNameFor(tail), "VERYLO");
  EXPECT_EQ(reached("VERYLO"), canonical("verylongfilename.text"));
}

TEST_F(HostFilesTest, ANameOfBlanksAloneStillNamesItsFile) {
  // The blank argument comes first and must keep its claim, although nothing of its name can show
  // in the tail; the file typed second must not take its place.
  tree.file(" ", "blank");
  tree.file("other.txt", "o");
  EXPECT_EQ(reachedFrom({" ", "other.txt"}), canonical(" "));
}

TEST_F(HostFilesTest, SearchFileTriesTheNameThenEachDirectory) {
  tree.file("found.dat", "f");
  std::string dir = tree.path();
  std::replace(dir.begin(), dir.end(), '/', '\\');
  // Outside the tree a bare FOUND.DAT is not in the current directory, so the searches below have
  // to find it through the directory list.
  std::filesystem::current_path(home);
  EXPECT_EQ(searchFile(dir + "\\FOUND.DAT", "").view(), dir + "\\FOUND.DAT");
  EXPECT_EQ(searchFile("FOUND.DAT", "C:\\NOWHERE;" + dir).view(), dir + "\\FOUND.DAT");
  // A directory that already ends in a backslash gets no second one, and the empty entries after
  // it do no harm.
  EXPECT_EQ(searchFile("FOUND.DAT", dir + "\\;;").view(), dir + "\\FOUND.DAT");
  EXPECT_EQ(searchFile("NOPE.DAT", dir).view(), "");
}

// The exact spelling, else the one whole path equal ignoring the case of
// a-z, for DOS names and typed arguments alike, whatever mix of exact and
// case-equal parts the name has.
TEST_F(HostFilesTest, ANameEqualToTwoPathsIgnoringCaseNamesNothing) {
  tree.file("Sub/f.txt", "lower");
  tree.file("SUB/F.TXT", "upper");
  tree.file("Sub/only.txt", "only");
  tree.file("deep/Sub/x", "deep");
  tree.file("DEEP/sub/X", "DEEP");
  struct Case {
    std::string name;
    std::string file;  // "": names nothing
    std::uint16_t error;
  };
  // Whole paths are compared, not one component at a time. "SUB\f.txt" has an exact directory but
  // no exact file in it, and ignoring case it equals both Sub/f.txt and SUB/F.TXT, so it names
  // nothing. "SUB\ONLY.TXT" is found in Sub even though SUB exists under exactly that spelling.
  const Case cases[] = {
      {"Sub\\f.txt", "Sub/f.txt", 0},
      {"SUB\\F.TXT", "SUB/F.TXT", 0},
      {"SUB\\f.txt", "", kFileNotFound},
      {"Sub\\F.TXT", "", kFileNotFound},
      {"sub\\F.txt", "", kFileNotFound},
      {"SUB\\ONLY.TXT", "Sub/only.txt", 0},  // one path only: found through either directory
      {"deep\\Sub\\x", "deep/Sub/x", 0},
      {"deep\\SUB\\x", "", kFileNotFound},
      {"DEEP\\SUB\\X", "", kFileNotFound},
      {"MISSING\\F.TXT", "", kPathNotFound},
  };
  for (const Case& c : cases) {
    forgetNamedArguments();
    EXPECT_EQ(reached(c.name), c.file.empty() ? "" : canonical(c.file)) << c.name;
    EXPECT_EQ(openError(c.name), c.error) << c.name;
    std::string typed = c.name;
    // The same name typed as a host argument must give the same answer as the DOS name did.
    std::replace(typed.begin(), typed.end(), '\\', '/');
    EXPECT_EQ(reachedFrom({typed}), c.file.empty() ? "" : canonical(c.file)) << typed;
  }
}

// Root may list any directory, so the lookup runs in a child that has
// given up root (as nobody); any other user is denied by the mode alone.
TEST(HostNamesPermissions, ADirectoryThatMayBeEnteredButNotListedYieldsExactNames) {
  TemporaryDirectory tree;
  tree.file("HOME/INNER/NOTES.TXT", "exact");
  tree.file("HOME/INNER/long_name.txt", "long");
  const bool asRoot = geteuid() == 0;
  // Execute without read lets a directory be entered but not listed. As root the tree belongs to
  // root and the child runs as another user, so the bits for others count; without root the
  // owner's own read bit has to go.
  const mode_t enterOnly = asRoot ? 0711 : 0311;
  for (const char* directory : {"", "/HOME", "/HOME/INNER"}) chmod((tree.path() + directory).c_str(), enterOnly);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (asRoot) {
      const passwd* nobody = getpwnam("nobody");
      // The group is given up first, because after setuid the process no longer has the right to
      // change it.
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(64);
    }
    if (chdir(tree.path().c_str()) != 0 || opendir("HOME/INNER") != nullptr) _exit(65);  // listing must fail
    // Each failed check sets its own bit, so the exit status can report several at once.
    int failures = 0;
    if (reached("HOME\\INNER\\NOTES.TXT").empty()) failures |= 1;
    forgetNamedArguments();
    if (reached(programNameFor(tailFor({"HOME/INNER/long_name.txt"}))).empty()) failures |= 2;
    forgetNamedArguments();
    if (!reached("HOME\\INNER\\LONG_NAM.TXT").empty()) failures |= 4;  // only a listing could find it
    // _exit skips the destructors and the test framework's own exit work; the tree still belongs
    // to the parent, which has yet to use and remove it.
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Access is given back before the status is checked, since a failed ASSERT returns at once and
  // the tree must still be removable.
  for (const char* directory : {"", "/HOME", "/HOME/INNER"}) chmod((tree.path() + directory).c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "64: no unprivileged user, 65: the directory could be listed, "
                                       "1: exact DOS name, 2: named argument, 4: a name found without a listing";
}
