// Child-process plumbing for the whole-program tests.
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#include "tests/support/read_hold.h"

namespace testing_support {

void RunningProgram::type(const std::string& keys) {
  if (keyInput_ >= 0 && !keys.empty() && write(keyInput_, keys.data(), keys.size()) < 0) {
    /* the program may be gone */
  }
}

void RunningProgram::endInput() {
  if (keyInput_ >= 0) close(keyInput_);
  keyInput_ = -1;
}

void RunningProgram::closeOutput() {
  if (output_ >= 0) close(output_);
  output_ = -1;
}

namespace {

std::vector<std::string> splitScreens(const std::string& output, std::string& rest) {
  std::vector<std::string> screens;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find("\f\n", start)) != std::string::npos; start = end + 2) {
    screens.push_back(output.substr(start, end - start));
  }
  rest = output.substr(start);
  return screens;
}

// Standard error goes to a file, so that a child writing much of it can
// never block on a pipe nobody reads.
std::string takeErrors(std::FILE* errors) {
  std::fflush(errors);
  std::rewind(errors);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, errors)) > 0;) text.append(buffer, n);
  std::fclose(errors);
  return text;
}

// Whether `line` is one of wine's own: four or more hex digits of a
// thread, then its class, as "0024:err:virtual:...".
bool isLauncherLine(const std::string& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon < 4) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(line[i])) || std::isupper(static_cast<unsigned char>(line[i])))
      return false;
  }
  for (const char* kind : {"err:", "warn:", "fixme:", "trace:"}) {
    if (line.compare(colon + 1, std::strlen(kind), kind) == 0) return true;
  }
  return false;
}

// Wine's own lines, which its WINEDEBUG lets through, out of the
// program's standard error and into `launcher`.
std::string withoutLauncherLines(const std::string& errors, std::string& launcher) {
  std::string program;
  std::size_t start = 0;
  while (start < errors.size()) {
    const std::size_t end = std::min(errors.find('\n', start), errors.size() - 1) + 1;
    const std::string line = errors.substr(start, end - start);
    (isLauncherLine(line) ? launcher : program) += line;
    start = end;
  }
  return program;
}

std::string environmentOr(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

}  // namespace

std::vector<std::string> programCommand() {
  std::vector<std::string> command;
  const std::string launcher = environmentOr("TALLOX_LAUNCHER", "");
  if (!launcher.empty()) command.push_back(launcher);
  command.push_back(environmentOr("TALLOX_BINARY", TALLOX_BINARY));
  return command;
}

bool testingWindowsBuild() { return programCommand().back().ends_with(".exe"); }

namespace {

// How long a run may take before the runner ends it: a guard against a
// program that hangs, far beyond any run's need.
constexpr int kDeadlineSeconds = 300;

ProgramRun runOnce(const std::vector<std::string>& arguments, const std::string& keys, const RunOptions& options) {
  int toChild[2];
  int fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr) throw std::runtime_error("tmpfile");
  if (options.nonBlockingKeys) fcntl(toChild[0], F_SETFL, fcntl(toChild[0], F_GETFL) | O_NONBLOCK);
  if (options.slowNonBlockingOutput) {
    if (fcntl(fromChild[1], F_SETPIPE_SZ, 4096) < 0) throw std::runtime_error("F_SETPIPE_SZ");
    const std::string backlog(kSlowReaderBacklog, '.');
    if (write(fromChild[1], backlog.data(), backlog.size()) != static_cast<ssize_t>(backlog.size())) {
      throw std::runtime_error("backlog");
    }
    fcntl(fromChild[1], F_SETFL, fcntl(fromChild[1], F_GETFL) | O_NONBLOCK);
  }
  const bool holding = options.whileRunning && options.callWhen == CallWhen::readsHeld;
  std::unique_ptr<ReadHold> hold;
  std::vector<std::string> command;
  if (holding) {
    hold = std::make_unique<ReadHold>(options.holdReadsAt);
    command = hold->launcher();
  }
  command.insert(command.end(), options.launcher.begin(), options.launcher.end());
  for (const std::string& word : programCommand()) command.push_back(word);
  command.insert(command.end(), arguments.begin(), arguments.end());

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    dup2(fileno(errors), 2);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(121);
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(122);
  }
  close(toChild[0]);
  close(fromChild[1]);
  signal(SIGPIPE, SIG_IGN);
  RunningProgram program(pid, toChild[1], fromChild[0]);
  program.type(keys);
  if (!options.whileRunning) program.endInput();

  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
  bool called = !options.whileRunning;
  const auto call = [&] {
    called = true;
    options.whileRunning(program);
    if (hold) hold->release();
  };
  if (!called && options.callWhen == CallWhen::started) call();
  char buffer[65536];
  while (!program.outputClosed()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      run.timedOut = true;
      break;
    }
    pollfd watched[2] = {{program.output(), POLLIN, 0}, {hold ? hold->heldDescriptor() : -1, POLLIN, 0}};
    if (poll(watched, called ? 1 : 2, static_cast<int>(left.count())) <= 0) continue;
    if (!called && watched[1].revents != 0) {
      run.held = hold->waitUntilHeld();
      call();
      continue;
    }
    if (watched[0].revents == 0) continue;
    const ssize_t n = read(program.output(), buffer, options.slowNonBlockingOutput ? 512 : sizeof buffer);
    if (n <= 0) break;
    if (options.slowNonBlockingOutput) std::this_thread::sleep_for(std::chrono::milliseconds(kSlowReadPauseMs));
    run.output.append(buffer, static_cast<std::size_t>(n));
    if (!called && options.callWhen == CallWhen::firstScreen && run.output.find("\f\n") != std::string::npos) {
      call();
    }
  }
  program.endInput();
  program.closeOutput();
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (options.slowNonBlockingOutput) run.output.erase(0, kSlowReaderBacklog);
  run.screens = splitScreens(run.output, run.afterScreens);
  run.errors = withoutLauncherLines(takeErrors(errors), run.launcherErrors);
  // Shown with the test's own output, so a sanitizer's report is never lost.
  if (!run.errors.empty()) std::fprintf(stderr, "[tallox standard error]\n%s", run.errors.c_str());
  if (!run.launcherErrors.empty()) std::fprintf(stderr, "[the launcher's own]\n%s", run.launcherErrors.c_str());
  return run;
}

}  // namespace

ProgramRun runTallox(const std::vector<std::string>& arguments, const std::string& keys, const RunOptions& options) {
  ProgramRun run = runOnce(arguments, keys, options);
  // The launcher (wine) now and then ends on a signal of its own, SIGKILL
  // from its server too, or fails as it starts the program, before it ran:
  // an exit code with nothing written, the reason only in wine's own
  // lines. A run that can be repeated, with no call in the middle or one
  // that changes nothing, is run once more. The program itself never ends
  // on a signal there (a crash of tallox.exe is an exit code), and fails
  // without a word only where its streams are closed, which a second run
  // finds alike.
  const bool launched = programCommand().size() > 1;
  const bool repeatable = !options.whileRunning || options.callRepeatable;
  const bool notStarted = run.exitCode > 0 && run.output.empty() && run.errors.empty();
  if (launched && (run.endSignal != 0 || notStarted) && !run.timedOut && repeatable) {
    std::fprintf(stderr, "[the launcher ended (exit %d, signal %d): run again]\n", run.exitCode, run.endSignal);
    run = runOnce(arguments, keys, options);
  }
  return run;
}

std::string screenRow(const std::string& screen, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) {
    start = screen.find('\n', start);
    if (start == std::string::npos) return std::string();
    ++start;
  }
  const std::size_t end = screen.find('\n', start);
  return screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace testing_support
