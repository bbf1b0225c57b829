// Runs the built program headless, as a user would from a shell with
// redirection: arguments, key bytes on standard input, screens back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace testing_support {

struct ProgramRun {
  int exitCode = -1;                 // -1 when it did not exit normally
  std::string output;                // everything written to standard output
  std::vector<std::string> screens;  // the 25-line screens, form feeds taken off
  std::string afterScreens;          // what follows the last screen (the error report)
  std::string errors;                // everything the program wrote to standard error
  std::string launcherErrors;        // what the launcher (wine) wrote there of itself
  double cpuSeconds = 0;             // the child's user and system time
  int endSignal = 0;                 // the signal that ended it, 0 when it exited
  bool timedOut = false;             // ended by the runner at its deadline
  bool held = false;                 // CallWhen::readsHeld: the reads were held
};

// A slow reader (RunOptions::slowNonBlockingOutput) pauses this long after
// each read of 512 bytes from a pipe of 4096, which already holds a
// backlog of earlier output when the program starts.
constexpr int kSlowReadPauseMs = 200;
constexpr std::size_t kSlowReaderBacklog = 3072;

// How long a writer of `bytes` waits for such a reader, at least: the
// pauses while the pipe is full.
inline double pausedSecondsOfASlowReader(std::size_t bytes) {
  const std::size_t beyond = bytes + kSlowReaderBacklog;
  return beyond <= 4096 ? 0 : static_cast<double>((beyond - 4096) / 512 + 1) * kSlowReadPauseMs / 1000;
}

// The program while it runs, as RunOptions::whileRunning gets it.
class RunningProgram {
 public:
  RunningProgram(int pid, int keyInput, int output) : pid_(pid), keyInput_(keyInput), output_(output) {}
  int pid() const { return pid_; }
  void type(const std::string& keys);  // more key bytes
  void endInput();                     // the key input reaches its end
  void closeOutput();                  // nothing more is read, as by `| head -c 10`
  bool outputClosed() const { return output_ < 0; }
  int output() const { return output_; }

 private:
  int pid_;
  int keyInput_;
  int output_;
};

// When whileRunning is called.
enum class CallWhen {
  firstScreen,  // once the first screen has been read
  started,      // at once
  readsHeld,    // once reads of the file reach RunOptions::holdReadsAt (ReadHold), which go on after the call
};

struct RunOptions {
  std::string workingDirectory;  // empty: the test's own
  // A command that starts the program, given it and its arguments (for
  // instance with fewer privileges); empty: the program is started itself.
  std::vector<std::string> launcher;
  // Called once, at callWhen, for signals sent and files changed mid-run.
  // The key input, otherwise closed once the keys are written, then stays
  // open until the call ends it or the program ends.
  std::function<void(RunningProgram&)> whileRunning;
  CallWhen callWhen = CallWhen::firstScreen;
  std::int64_t holdReadsAt = 0;
  // whileRunning changes nothing, so a run the launcher ended on a signal
  // of its own may be run again with it.
  bool callRepeatable = false;
  // The key input set O_NONBLOCK, as some parents leave a pipe.
  bool nonBlockingKeys = false;
  // The output set O_NONBLOCK on a pipe of one page, read a little at a
  // time with a pause between reads: a slow reader behind a full pipe
  // (the backlog is taken off the output).
  bool slowNonBlockingOutput = false;
};

// The command that starts the program under test: TALLOX_BINARY from the
// environment (the POSIX build when unset), behind TALLOX_LAUNCHER when
// that is set (wine for tallox.exe).
std::vector<std::string> programCommand();

// True when the program under test is the Windows build.
bool testingWindowsBuild();

ProgramRun runTallox(const std::vector<std::string>& arguments, const std::string& keys,
                     const RunOptions& options = RunOptions());

// Row `row` (1-based) of a screen, without its line end.
std::string screenRow(const std::string& screen, int row);

// Whole-program tests whose files lie in a scratch directory that the
// program runs in.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  RunOptions inScratch() const {
    RunOptions options;
    options.workingDirectory = dir.path();
    return options;
  }
  ProgramRun run(const std::vector<std::string>& arguments, const std::string& keys = "") const {
    return runTallox(arguments, keys, inScratch());
  }
  // How a run shows the file its arguments name: its exit code and row 4
  // of its first screen ("NAME   N bytes", or "NAME- why not").
  struct NamingCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string row4;
  };
  void expectNamings(const std::vector<NamingCase>& cases) const {
    for (const NamingCase& c : cases) {
      const ProgramRun result = run(c.arguments);
      EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0];
      ASSERT_FALSE(result.screens.empty()) << c.arguments[0];
      EXPECT_EQ(screenRow(result.screens[0], 4), c.row4) << c.arguments[0];
    }
  }
  TemporaryDirectory dir;
};

}  // namespace testing_support
