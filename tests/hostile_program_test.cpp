// The built program run as a careless or unlucky user would: an output
// that is one of its inputs, option values that are options, a full
// output, each case with its exit code, its message and every file after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/support/program_runner.h"

using testing_support::contentOf;
using testing_support::ProgramRun;
using testing_support::RunOptions;

namespace {

namespace fs = std::filesystem;

// Every regular file and link under `directory`, by its path there.
std::map<std::string, std::string> filesUnder(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().lexically_relative(directory).generic_string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).generic_string();
    } else if (entry.is_regular_file()) {
      files[name] = contentOf(entry.path());
    }
  }
  return files;
}

const std::string kVictim = "hello world\n";
const std::string kFirmware = std::string(
    "\x7f"
    "ELF\x02\x01\x01\0firmware",
    16);
const std::string kOldPicture = "<svg>the old picture</svg>\n";
const std::string kUsage = "(tallox --help lists the options)\n";

// The files every case starts from: inputs, an old picture, a small tree.
const std::map<std::string, std::string> kStart = {
    {"victim", kVictim},     {"link", "-> victim"},   {"fw.bin", kFirmware},
    {"fw.svg", kOldPicture}, {"ro.svg", kOldPicture},  // read-only, and another user's
    {"t/a", "abc\n"},        {"t/b", "abcd\n"},
};

struct HostileCase {
  std::vector<std::string> arguments;
  std::string redirections;  // shell redirections of the run ("> t/z.csv"); empty: the runner's pipes
  int exitCode;
  std::string errors;       // standard error, whole
  std::string outputStart;  // how standard output begins; empty: nothing on it
  // The files that differ from kStart after the run (empty content: the
  // file holds `holds`); every other file is as it started, byte for byte.
  std::map<std::string, std::string> changed;
  std::string holds;  // a line the changed file holds
  // Standard input's or output's file is the output or the input: wine
  // knows no file of a handle it was given by the host, so these are of
  // POSIX builds.
  bool ofStandardFiles = false;
};

class HostileTest : public testing_support::ScratchDirectoryTest {
 protected:
  void SetUp() override {
    fs::create_directory(dir.path() + "/t");
    for (const auto& [name, content] : kStart) {
      if (content.starts_with("-> ")) {
        fs::create_symlink(content.substr(3), dir.path() + "/" + name);
      } else {
        dir.file(name, content);
      }
    }
    // A picture this user may not write (as root, one another user owns),
    // which a new one would take from its owner.
    const std::string readOnly = dir.path() + "/ro.svg";
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() == 0 && chown(readOnly.c_str(), 65534, 65534) != 0) FAIL() << "chown";
  }

  void expectCase(const HostileCase& c) const {
    if (c.ofStandardFiles && testing_support::testingWindowsBuild()) return;
    RunOptions options = inScratch();
    if (!c.redirections.empty()) options.launcher = {"/bin/sh", "-c", "exec \"$@\" " + c.redirections, "sh"};
    const ProgramRun run = testing_support::runTallox(c.arguments, "", options);
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    shown += c.redirections;
    EXPECT_EQ(run.exitCode, c.exitCode) << shown;
    EXPECT_EQ(run.errors, c.errors) << shown;
    if (c.outputStart.empty()) {
      EXPECT_EQ(run.output, "") << shown;
    } else {
      EXPECT_TRUE(run.output.starts_with(c.outputStart)) << shown << "\n" << run.output.substr(0, 200);
    }
    std::map<std::string, std::string> expected = kStart;
    std::map<std::string, std::string> found = filesUnder(dir.path());
    for (const auto& [name, content] : c.changed) {
      if (!content.empty()) {
        expected[name] = content;
        continue;
      }
      EXPECT_NE(found[name].find(c.holds), std::string::npos) << shown << ": " << name << "\n" << found[name];
      expected[name] = found[name];
    }
    for (const auto& [name, content] : expected) {
      EXPECT_TRUE(found.contains(name)) << shown << ": " << name << " is gone";
      EXPECT_TRUE(!found.contains(name) || found[name] == content) << shown << ": " << name << " changed";
    }
    for (const auto& [name, content] : found) {
      EXPECT_TRUE(expected.contains(name)) << shown << ": " << name << " made";
      if (!kStart.contains(name)) fs::remove(dir.path() + "/" + name);  // the next case starts as this one did
    }
  }
};

// Each case run on the same files: an output that is one of the inputs,
// option values that are options and option forms that must agree, and
// an output that cannot be written.
TEST_F(HostileTest, EachCaseEndsAsItShouldAndLeavesTheInputsAsTheyWere) {
  const HostileCase cases[] = {
      // An output that is one of the inputs: refused, the input kept.
      {{"--plot", "victim", "victim"}, "", 160, "tallox: victim: cannot write: it is the input victim\n", "", {}, ""},
      {{"--plot", "link", "victim"}, "", 160, "tallox: link: cannot write: it is the input victim\n", "", {}, ""},
      {{"--plot", "victim", "link"}, "", 160, "tallox: victim: cannot write: it is the input link\n", "", {}, ""},
      {{"--plot", "victim", "-"},
       "< victim",
       160,
       "tallox: victim: cannot write: it is the input standard input\n",
       "",
       {},
       "",
       true},
      // The two swapped: the firmware is no picture to replace.
      {{"--plot", "fw.bin", "fw.svg"},
       "",
       160,
       "tallox: fw.bin: cannot write: it holds no picture, which the new one would replace\n",
       "",
       {},
       ""},
      {{"--csv", "fw.bin", "victim"},
       ">> victim",
       160,
       "tallox: standard output: it is the input victim: not written\n",
       "",
       {},
       "",
       true},
      {{"--stats", "-"},
       "< t/a >> t/a",
       160,
       "tallox: standard output: it is the input standard input: not written\n",
       "",
       {},
       "",
       true},
      // Inside a walked tree it is passed over, and the rest counted.
      {{"--csv", "--total", "-r", "t"},
       "> t/z.csv",
       0,
       "tallox: t/z.csv: passed over: it is standard output\n",
       "",
       {{"t/z.csv", ""}},
       "\n100,d,1\n",
       true},
      {{"--plot", "t/new.svg", "fw.svg"}, "", 0, "", "", {{"t/new.svg", ""}}, "Byte values of fw.svg"},
      {{"--plot", "ro.svg", "victim"}, "", 160, "tallox: ro.svg: cannot write: access denied\n", "", {}, ""},
      // Option values that are options, and option forms that agree.
      {{"--plot", "--json", "victim"},
       "",
       1,
       "tallox: --plot needs a value, not the option --json " + kUsage,
       "",
       {},
       ""},
      {{"--offset", "--csv", "victim"},
       "",
       1,
       "tallox: --offset needs a value, not the option --csv " + kUsage,
       "",
       {},
       ""},
      {{"--csv", "victim", "--length", "--total"},
       "",
       1,
       "tallox: --length needs a value, not the option --total " + kUsage,
       "",
       {},
       ""},
      {{"--plot", "./--json", "victim"}, "", 0, "", "", {{"--json", ""}}, "Byte values of victim"},
      {{"--plot", "-", "victim"}, "", 0, "", "<?xml", {}, ""},
      {{"--csv", "--plot", "-", "victim"},
       "",
       1,
       "tallox: --plot - writes the picture to standard output, which --csv writes to: name a file " + kUsage,
       "",
       {},
       ""},
      {{"--csv", "--help"}, "", 0, "", "Usage: tallox FILE\n", {}, ""},
      {{"--csv", "--offset"}, "", 1, "tallox: --offset needs a value " + kUsage, "", {}, ""},
      {{"--csv", "victim", "--offset"}, "", 1, "tallox: --offset needs a value " + kUsage, "", {}, ""},
      {{"--csv", "-x"}, "", 1, "tallox: unknown option -x " + kUsage, "", {}, ""},
      {{"-r", "--csv", "t"}, "", 0, "", "file,code,name,count\nt/a,0,", {}, ""},
      // A full output ends the run at once, in every mode.
      {{"--csv", "victim"}, "> /dev/full", 160, "tallox: standard output: write error\n", "", {}, ""},
      {{"--csv", "victim", "fw.bin", "-r", "t"},
       "> /dev/full",
       160,
       "tallox: standard output: write error\n",
       "",
       {},
       ""},
      {{"--blocks=256", "fw.bin"}, "> /dev/full", 160, "tallox: standard output: write error\n", "", {}, ""},
      {{"--stats", "--plot", "p.svg", "victim"},
       "> /dev/full",
       160,
       "tallox: standard output: write error\n",
       "",
       {},
       ""},
  };
  for (const HostileCase& c : cases) expectCase(c);
}

// The first write that fails ends the count: of a stream the test feeds,
// the program stops reading while most of it is still to come.
TEST_F(HostileTest, AFailedWriteStopsTheCountBeforeTheRestOfTheInput) {
  constexpr int kPieces = 64;
  const std::string piece(1 << 20, 'x');
  int fed = 0;
  RunOptions options = inScratch();
  options.launcher = {"/bin/sh", "-c", "exec \"$@\" > /dev/full", "sh"};
  options.callWhen = testing_support::CallWhen::started;
  options.whileRunning = [&](testing_support::RunningProgram& program) {
    while (fed < kPieces && program.type(piece)) ++fed;
  };
  const ProgramRun run = testing_support::runTallox({"--blocks=256", "-"}, "", options);
  EXPECT_EQ(run.exitCode, 160);
  EXPECT_EQ(run.errors, "tallox: standard output: write error\n");
  EXPECT_LT(fed, kPieces / 8);  // a few runs and a pipe's worth at most
}

}  // namespace
