// The built program's host-side options: --help, --version, "--" and the
// CSV counts for scripts, checked against the screen program's own counts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "count/engine.h"
#include "count/tables.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_pane.h"

using testing_support::contentOf;
using testing_support::ProgramRun;
using testing_support::RunOptions;
using testing_support::runTallox;
using testing_support::screenRow;

namespace {

struct Counted {
  std::string name;
  long long count = 0;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every page of the screen program's code view, read back into counts.
std::map<int, Counted> screenCounts(const ProgramRun& run) {
  std::map<int, Counted> counts;
  for (const std::string& screen : run.screens) {
    if (screenRow(screen, 5) != " Ascii code     Char      Frequency") continue;
    for (int row = 7; row <= 24; ++row) {
      const std::string line = screenRow(screen, row);
      if (line.empty()) break;
      const int code = std::stoi(line.substr(0, 7));
      const std::string count = line.substr(line.size() - 8);
      counts[code] = Counted{trimmed(line.substr(15, line.size() - 8 - 3 - 15)), std::stoll(count)};
    }
  }
  return counts;
}

// The CSV rows, each checked for its code; names unquoted.
std::map<int, Counted> csvCounts(const std::string& csv) {
  std::map<int, Counted> counts;
  const std::vector<std::string> rows = lines(csv);
  EXPECT_EQ(rows.size(), 257u);
  if (rows.empty()) return counts;
  EXPECT_EQ(rows[0], "code,name,count");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    const std::size_t first = row.find(',');
    const std::size_t last = row.rfind(',');
    const int code = std::stoi(row.substr(0, first));
    EXPECT_EQ(code, static_cast<int>(i) - 1) << row;
    std::string name = row.substr(first + 1, last - first - 1);
    if (name == "\"\"\"\"") name = "\"";
    counts[code] = Counted{name, std::stoll(row.substr(last + 1))};
  }
  return counts;
}

// The counts of a CSV table or of the screens, every code there, 0 where missing.
std::map<int, long long> countsOnly(const std::map<int, Counted>& counted) {
  std::map<int, long long> counts;
  for (int code = 0; code < 256; ++code) counts[code] = 0;
  for (const auto& [code, entry] : counted) counts[code] = entry.count;
  return counts;
}

// The bytes counted here, with nothing of the program's.
std::map<int, long long> countedHere(const std::string& content) {
  std::map<int, long long> counts;
  for (int code = 0; code < 256; ++code) counts[code] = 0;
  for (const char byte : content) ++counts[static_cast<unsigned char>(byte)];
  return counts;
}

std::string everyByteValue() {
  std::string content;
  for (int code = 0; code < 256; ++code) content += std::string(static_cast<std::size_t>(code % 7 + 1), char(code));
  return content;
}

using OptionsTest = testing_support::ScratchDirectoryTest;

}  // namespace

TEST_F(OptionsTest, HelpAndVersionWriteToStandardOutputAndEndWith0) {
  const ProgramRun help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.starts_with("Usage: tallox FILE\n")) << help.output;
  EXPECT_NE(help.output.find("--csv FILE"), std::string::npos);
  EXPECT_EQ(help.output.find('\f'), std::string::npos);  // no screen
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(run({"--help", "some.txt"}).output, help.output);

  const ProgramRun version = run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  const std::set<std::string> versionLines = {
      "TALLOX 1.0 (20.12.26), count kernel: avx512\n", "TALLOX 1.0 (20.12.26), count kernel: avx2\n",
      "TALLOX 1.0 (20.12.26), count kernel: neon\n", "TALLOX 1.0 (20.12.26), count kernel: scalar\n"};
  EXPECT_EQ(versionLines.count(version.output), 1u) << version.output;
  EXPECT_EQ(version.errors, "");
}

TEST_F(OptionsTest, WrongOptionsAreRefusedOnStandardErrorWith1) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "tallox: unknown option --bogus (tallox --help lists the options)\n"},
      {{"--csv"}, "tallox: --csv needs a FILE (tallox --help lists the options)\n"},
      {{"--csv", "a", "-x"}, "tallox: unknown option -x (tallox --help lists the options)\n"},
      {{"--total", "--recursive"}, "tallox: --total needs a FILE (tallox --help lists the options)\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 1) << c.arguments[0];
    EXPECT_EQ(result.output, "") << c.arguments[0];
    EXPECT_EQ(result.errors, c.error);
  }
}

TEST_F(OptionsTest, DoubleDashEndsTheOptionsAndTheScreenRunSeesTheRest) {
  dir.file("--help", "four");
  const ProgramRun named = run({"--", "--help"});
  EXPECT_EQ(named.exitCode, 0);
  ASSERT_FALSE(named.screens.empty());
  EXPECT_EQ(screenRow(named.screens[0], 4), "--HELP   4 bytes");

  const ProgramRun alone = run({"--"});
  EXPECT_EQ(alone.exitCode, 1);  // no parameter: the usage screen
  ASSERT_EQ(alone.screens.size(), 1u);
  EXPECT_EQ(screenRow(alone.screens[0], 4), "Syntax: Tallox [filespec]");

  const ProgramRun later = run({"--help", "--"});
  EXPECT_EQ(later.exitCode, 0);
  EXPECT_TRUE(later.output.starts_with("Usage: tallox FILE\n"));

  dir.file("first", "1");
  const ProgramRun first = run({"first", "--help"});  // an option only counts first
  EXPECT_EQ(first.exitCode, 0);
  ASSERT_FALSE(first.screens.empty());
  EXPECT_EQ(screenRow(first.screens[0], 4), "FIRST   1 bytes");
}

TEST_F(OptionsTest, CsvCountsEqualTheScreenProgramsOnEveryFixture) {
  const std::pair<std::string, std::string> fixtures[] = {
      {"empty.txt", ""},
      {"hello.txt", "hello world"},
      {"abc", "aab"},
      {"quotes", "\"a\",\"b\",\r\n"},
      {"every.bin", everyByteValue()},
      {"block.bin", std::string(16385, 'x') + std::string(4095, '\xff')},
  };
  for (const auto& [name, content] : fixtures) {
    dir.file(name, content);
    // More than a page of values: Escape leaves the frequency view's paging
    // for the menu. Then A, and a key for every page of the code view.
    const bool frequencyViewPages = std::set<char>(content.begin(), content.end()).size() > 18;
    const ProgramRun screen = run({name}, (frequencyViewPages ? "\x1b" : "") + std::string("A") + std::string(20, ' '));
    ASSERT_EQ(screen.exitCode, 0) << name;
    const std::map<int, Counted> shown = screenCounts(screen);

    const ProgramRun csv = run({"--csv", name});
    EXPECT_EQ(csv.exitCode, 0) << name;
    EXPECT_EQ(csv.errors, "") << name;
    const std::map<int, Counted> written = csvCounts(csv.output);
    ASSERT_EQ(written.size(), 256u) << name;
    long long total = 0;
    for (const auto& [code, counted] : written) {
      const auto found = shown.find(code);
      EXPECT_EQ(counted.count, found == shown.end() ? 0 : found->second.count) << name << " code " << code;
      if (found != shown.end()) {
        EXPECT_EQ(counted.name, found->second.name) << name << " code " << code;
      }
      total += counted.count;
    }
    EXPECT_EQ(total, static_cast<long long>(content.size())) << name;
  }
}

TEST_F(OptionsTest, CsvRowsAreExactWhereQuotingAndLargeCountsMatter) {
  dir.file("quotes", "\"\",,");
  const std::vector<std::string> rows = lines(run({"--csv", "quotes"}).output);
  ASSERT_EQ(rows.size(), 257u);
  EXPECT_EQ(rows[35], "34,\"\"\"\",2");
  EXPECT_EQ(rows[45], "44,Comma,2");

  // One zero byte more than a 32-bit count holds: the screen rounds such
  // counts, the CSV does not.
  const std::string path = dir.file("sparse", "");
  ASSERT_EQ(truncate(path.c_str(), (1LL << 32) + 1), 0);
  const std::vector<std::string> sparse = lines(run({"--csv", "sparse"}).output);
  ASSERT_EQ(sparse.size(), 257u);
  EXPECT_EQ(sparse[1], "0,Null,4294967297");
}

TEST_F(OptionsTest, CsvTakesTheFileNameAsGiven) {
  dir.file("Data.txt", "D");
  dir.file("data.txt", "dd");
  dir.file("my notes.text", "nnn");
  dir.file(std::string(200, 'L') + ".longextension", "llll");
  dir.file("sub/inner.dat", "iiiii");
  dir.file("-", "------");
  struct Case {
    std::string argument;
    long long total;
  };
  const Case cases[] = {
      {"Data.txt", 1},
      {"data.txt", 2},
      {"my notes.text", 3},
      {std::string(200, 'L') + ".longextension", 4},
      {dir.path() + "/sub/inner.dat", 5},
      {"./-", 6},
  };
  for (const Case& c : cases) {
    const ProgramRun result = run({"--csv", c.argument});
    EXPECT_EQ(result.exitCode, 0) << c.argument;
    long long total = 0;
    for (const auto& [code, counted] : csvCounts(result.output)) total += counted.count;
    EXPECT_EQ(total, c.total) << c.argument;
  }
}

TEST_F(OptionsTest, CsvOfStandardInputCountsItToItsEnd) {
  const std::string content = everyByteValue() + std::string(100'000, 'q');
  dir.file("every.bin", content);
  const ProgramRun fromInput = run({"--csv", "-"}, content);
  EXPECT_EQ(fromInput.exitCode, 0);
  EXPECT_EQ(fromInput.errors, "");
  EXPECT_EQ(fromInput.output, run({"--csv", "every.bin"}).output);
  EXPECT_EQ(csvCounts(fromInput.output)['q'].count, 100'000 + 'q' % 7 + 1);

  const ProgramRun empty = run({"--csv", "-"});
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(lines(empty.output).size(), 257u);
}

TEST_F(OptionsTest, CsvFailuresGoToStandardErrorWithTheProgramsExitCodes) {
  mkdir((dir.path() + "/folder").c_str(), 0700);
  ASSERT_EQ(symlink("nowhere", (dir.path() + "/dangling").c_str()), 0);
  struct Case {
    std::string argument;
    int exitCode;
    std::string error;
  };
  const Case cases[] = {
      {"missing.txt", 2, "tallox: missing.txt: no such file\n"},
      {"dangling", 2, "tallox: dangling: no such file\n"},
      {"folder", 2, "tallox: folder: not a regular file\n"},
      {"missing/x", 2, "tallox: missing/x: no such file\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun result = run({"--csv", c.argument});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.argument;
    EXPECT_EQ(result.output, "") << c.argument;
    EXPECT_EQ(result.errors, c.error);
  }
}

// Nothing typed reaches the terminal raw: no C0 byte but the line end, no
// DEL, no C1 control, no byte that is no UTF-8.
TEST_F(OptionsTest, HostileNamesAndOptionsReachStandardErrorEscaped) {
  const std::string hostile =
      "\x1b[2J\x1b]2;pwned\x07\x9b"
      "31m\xC2\x9B\x7f\t";
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--csv", hostile}, "tallox: \\033[2J\\033]2;pwned\\007\\x9b31m\\x9b\\177\\011: no such file\n"},
      {{"--" + hostile},
       "tallox: unknown option --\\033[2J\\033]2;pwned\\007\\x9b31m\\x9b\\177\\011 "
       "(tallox --help lists the options)\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun result = run(c.arguments);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.errors, c.error);
    for (std::size_t at = 0; at < result.errors.size(); ++at) {
      const auto byte = static_cast<unsigned char>(result.errors[at]);
      EXPECT_FALSE((byte < 32 && byte != '\n') || byte >= 127) << "byte " << int(byte) << " at " << at;
    }
  }
}

// The total of a CSV table's counts, and the count of one byte value.
long long totalOf(const std::string& csv) {
  long long total = 0;
  for (const auto& [code, counted] : csvCounts(csv)) total += counted.count;
  return total;
}

// The table the program must write for `content`, from a file that says its size.
std::string csvOfContent(const std::string& content) {
  const testing_support::TemporaryDirectory scratch;
  return runTallox({"--csv", scratch.file("expected.bin", content)}, "").output;
}

TEST_F(OptionsTest, CsvReadsStreamsAndFilesThatSayTheyAreEmptyToTheirEnd) {
  const std::string content = everyByteValue() + std::string(200'000, 'z');
  dir.file("content.bin", content);
  const std::string expected = csvOfContent(content);
  ASSERT_EQ(totalOf(expected), static_cast<long long>(content.size()));

  // A file of /proc says 0 bytes and holds more.
  const std::string version = contentOf("/proc/version");
  ASSERT_FALSE(version.empty());
  const ProgramRun proc = run({"--csv", "/proc/version"});
  EXPECT_EQ(proc.exitCode, 0);
  EXPECT_EQ(proc.output, csvOfContent(version));

  RunOptions substituted = inScratch();  // bash hands a pipe over as /dev/fd/N
  substituted.launcher = {"bash", "-c", "exec \"$0\" \"$@\" <(cat content.bin)"};
  const ProgramRun pipe = runTallox({"--csv"}, "", substituted);
  EXPECT_EQ(pipe.exitCode, 0);
  EXPECT_EQ(pipe.errors, "");
  EXPECT_EQ(pipe.output, expected);

  const ProgramRun input = run({"--csv", "/dev/stdin"}, content);  // a pipe too
  EXPECT_EQ(input.exitCode, 0);
  EXPECT_EQ(input.output, expected);

  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  std::thread writer([this, &content] { std::ofstream(dir.path() + "/fifo", std::ios::binary) << content; });
  const ProgramRun fifo = run({"--csv", "fifo"});
  writer.join();
  EXPECT_EQ(fifo.exitCode, 0);
  EXPECT_EQ(fifo.output, expected);

  const ProgramRun null = run({"--csv", "/dev/null"});  // a character device
  EXPECT_EQ(null.exitCode, 0);
  EXPECT_EQ(null.output, csvOfContent(""));
}

// sysfs gives its attributes a size of a page and makes a few bytes at
// each read: the file system tells them, and they are read as cat reads them.
TEST_F(OptionsTest, CsvReadsTheFilesOfSysfsToTheirEndWhateverSizeTheyGive) {
  for (const char* path :
       {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled", "/sys/kernel/profiling"}) {
    struct stat status {};
    if (stat(path, &status) != 0 || access(path, R_OK) != 0) continue;
    const std::string bytes = testing_support::shellOutput(std::string("cat ") + path);
    ASSERT_NE(static_cast<std::size_t>(status.st_size), bytes.size()) << path << ": its size is its length";
    const ProgramRun result = run({"--csv", path});
    EXPECT_EQ(result.exitCode, 0) << path;
    EXPECT_EQ(result.errors, "") << path;
    EXPECT_EQ(countsOnly(csvCounts(result.output)), countedHere(bytes)) << path;
    return;
  }
  GTEST_SKIP() << "no sysfs here";
}

TEST_F(OptionsTest, CsvOfAClosedStandardInputSaysSoWith6) {
  RunOptions closed = inScratch();
  closed.launcher = {"sh", "-c", "exec \"$0\" \"$@\" <&-"};
  const ProgramRun result = runTallox({"--csv", "-"}, "", closed);
  EXPECT_EQ(result.exitCode, 6);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "tallox: standard input: not open\n");
}

// Root enters any directory, so the program runs without that privilege.
TEST_F(OptionsTest, CsvOfAFileInADirectoryThatMayNotBeEnteredEndsWith3) {
  dir.file("locked/inner.txt", "secret");
  ASSERT_EQ(chmod((dir.path() + "/locked").c_str(), 0), 0);
  RunOptions unprivileged = inScratch();
  if (geteuid() == 0) {
    unprivileged.launcher = {"setpriv", "--bounding-set=-dac_override,-dac_read_search",
                             "--inh-caps=-dac_override,-dac_read_search", "--"};
  }
  const ProgramRun result = runTallox({"--csv", "locked/inner.txt"}, "", unprivileged);
  chmod((dir.path() + "/locked").c_str(), 0755);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "tallox: locked/inner.txt: cannot open: access denied\n");
}

// A bound on the resources the waits take, not on their speed: a read or
// write retried at once would burn the whole time.
TEST_F(OptionsTest, CsvWaitsOnNonBlockingInputAndOutput) {
  const std::string expected = csvOfContent("abcdefg");
  RunOptions slowInput = inScratch();
  slowInput.nonBlockingKeys = true;
  slowInput.callWhen = testing_support::CallWhen::started;
  static constexpr double kWaitSeconds = 1;
  slowInput.whileRunning = [](testing_support::RunningProgram& program) {
    // The first keys are read while this waits: the next read finds none.
    std::this_thread::sleep_for(std::chrono::duration<double>(kWaitSeconds));
    program.type("defg");
    program.endInput();
  };
  const ProgramRun input = runTallox({"--csv", "-"}, "abc", slowInput);
  EXPECT_EQ(input.exitCode, 0);
  EXPECT_EQ(input.errors, "");
  EXPECT_EQ(input.output, expected);
  EXPECT_LT(input.cpuSeconds, kWaitSeconds / 4) << input.cpuSeconds;

  dir.file("seven.txt", "abcdefg");
  RunOptions slowOutput = inScratch();
  slowOutput.slowNonBlockingOutput = true;
  const ProgramRun output = runTallox({"--csv", "seven.txt"}, "", slowOutput);
  EXPECT_EQ(output.exitCode, 0);
  EXPECT_EQ(output.output, expected);
  EXPECT_LT(output.cpuSeconds, testing_support::pausedSecondsOfASlowReader(expected.size()) / 4) << output.cpuSeconds;
}

TEST_F(OptionsTest, CsvOfAFileThatCannotBeOpenedEndsWith3) {
  // Write-only for everyone, root included: the kernel refuses to read it.
  const char* path = "/proc/sys/vm/drop_caches";
  if (access(path, F_OK) != 0) GTEST_SKIP() << "no write-only file here";
  const ProgramRun result = run({"--csv", path});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, std::string("tallox: ") + path + ": cannot open: access denied\n");
}

// Runs of the program under an address-space limit (ulimit -v), on a file
// large enough for every thread the host allows: the least memory it
// counts with, found by measurement, and limits below and above it.
class MemoryLimitTest : public testing_support::ScratchDirectoryTest {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory is far beyond any such limit";
#endif
    if (testing_support::programCommand().size() > 1) {
      GTEST_SKIP() << "a launcher (qemu) maps far more than the program itself";
    }
    std::mt19937 random(30);
    content.resize(40 << 20);  // ten threads' worth: as many as the host allows
    for (char& byte : content) byte = static_cast<char>(random());
    dir.file("random.bin", content);
    expected = countedHere(content);
  }
  RunOptions limitedTo(std::int64_t kib) const {
    RunOptions options = inScratch();
    options.launcher = {"bash", "-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\""};
    return options;
  }
  // The least limit, to 16 KiB, under which `counts` succeeds (16 KiB less
  // fails); every run above it must succeed too.
  template <typename Counts>
  std::int64_t leastLimit(Counts counts) const {
    std::int64_t failing = 0;           // nothing runs in no memory
    std::int64_t succeeding = 1 << 20;  // 1 GiB: room for every thread's stack and space
    EXPECT_TRUE(counts(succeeding));
    while (succeeding - failing > 16) {  // a power of two halved: it ends at 16
      const std::int64_t middle = (failing + succeeding) / 2;
      (counts(middle) ? succeeding : failing) = middle;
    }
    return succeeding;
  }
  // What one thread owns, the read buffer and count tables: less than half
  // of it cannot be enough below the least limit.
  static constexpr std::int64_t kHalfASpaceKib = (count::kReadBytes + sizeof(count::CountTables)) / 2 / 1024;
  // Limits from the least one up to room for every thread: one, then more.
  static constexpr std::int64_t kAboveKib[] = {0, 256, 1 << 10, 4 << 10, 16 << 10, 64 << 10};

  std::string content;
  std::map<int, long long> expected;
};

TEST_F(MemoryLimitTest, CsvCountsOnTheThreadsThereIsMemoryForAndSaysSoWhenThereIsNone) {
  const auto csv = [&](std::int64_t kib) { return runTallox({"--csv", "random.bin"}, "", limitedTo(kib)); };
  const std::int64_t least = leastLimit([&](std::int64_t kib) { return csv(kib).exitCode == 0; });
  for (const std::int64_t above : kAboveKib) {
    const ProgramRun counted = csv(least + above);
    EXPECT_EQ(counted.exitCode, 0) << least << " + " << above;
    EXPECT_EQ(counted.errors, "") << least << " + " << above;
    EXPECT_EQ(countsOnly(csvCounts(counted.output)), expected) << least << " + " << above;
  }
  // Just below the least limit, whatever was asked for last; well below
  // it, the thread's space.
  for (const std::int64_t below : {std::int64_t{16}, kHalfASpaceKib}) {
    const ProgramRun none = csv(least - below);
    EXPECT_EQ(none.exitCode, 203) << least << " - " << below;
    EXPECT_EQ(none.output, "") << least << " - " << below;
    EXPECT_EQ(none.errors, "tallox: out of memory\n") << least << " - " << below;
  }
}

TEST_F(MemoryLimitTest, TheScreenProgramCountsOnTheThreadsThereIsMemoryForAndReportsError203WhenThereIsNone) {
  // Past the frequency view to the menu, then every page of the code view.
  const std::string keys =
      "\x1b"
      "A" +
      std::string(15, ' ');
  const auto screen = [&](std::int64_t kib) { return runTallox({"random.bin"}, keys, limitedTo(kib)); };
  const std::int64_t least = leastLimit([&](std::int64_t kib) { return screen(kib).exitCode == 0; });
  for (const std::int64_t above : kAboveKib) {
    const ProgramRun counted = screen(least + above);
    EXPECT_EQ(counted.exitCode, 0) << least << " + " << above;
    EXPECT_EQ(counted.errors, "") << least << " + " << above;
    EXPECT_EQ(countsOnly(screenCounts(counted)), expected) << least << " + " << above;
  }
  const ProgramRun last = screen(least - 16);  // whatever was asked for last
  EXPECT_EQ(last.exitCode, 203) << least;
  EXPECT_EQ(last.errors, "");
  EXPECT_TRUE(last.afterScreens.starts_with("Runtime error 203 at ")) << last.afterScreens;
  const ProgramRun none = screen(least - kHalfASpaceKib);  // the thread's space, as the count starts
  EXPECT_EQ(none.exitCode, 203) << least;
  EXPECT_EQ(none.errors, "");
  ASSERT_FALSE(none.screens.empty());
  EXPECT_EQ(screenRow(none.screens.back(), 4), "RANDOM.BIN   41943040 bytes");
  EXPECT_EQ(screenRow(none.screens.back(), 5), "Reading/Analyzing");
  EXPECT_TRUE(none.afterScreens.starts_with("Runtime error 203 at ")) << none.afterScreens;
  EXPECT_EQ(none.afterScreens.size(), std::string("Runtime error 203 at SSSS:OOOO.\n").size());
}
