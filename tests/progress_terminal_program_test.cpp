// The progress line on a real terminal (tmux): shown while a large count
// goes on, erased when it ends however it ends, and never with
// --no-progress. The count reads a FIFO the test feeds, so the test, not
// a clock, decides when the count is under way and when it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temporary_directory.h"
#include "tests/support/tmux_pane.h"

using testing_support::quoted;
using testing_support::TemporaryDirectory;
using testing_support::TmuxPane;

namespace {

// A FIFO the program reads as its input; written without ever waiting
// on a program that does not read.
class Feed {
 public:
  explicit Feed(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    // Read and write: opening does not wait for the program to open it.
    fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  ~Feed() { close(); }
  // False when the program does not take them within 20 seconds.
  bool give(std::size_t bytes) {
    const std::string chunk(64 * 1024, 'x');
    while (bytes > 0) {
      pollfd writable{fd_, POLLOUT, 0};
      if (poll(&writable, 1, 20000) != 1) return false;
      const ssize_t n = write(fd_, chunk.data(), std::min(bytes, chunk.size()));
      if (n < 0 && errno != EAGAIN) return false;
      if (n > 0) bytes -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // The input ends.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

class ProgressTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string run(const std::string& arguments) const {
    return "cd " + quoted(dir.path()) + " && " + TALLOX_BINARY + " " + arguments;
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) found.insert(entry.path().filename());
    return found;
  }
  TemporaryDirectory dir;
};

// What the count of a 512 MiB range shows once under way.
constexpr const char* kUnderWay = " of 512 MiB  0%";
constexpr std::size_t kTwoRuns = 1 << 20;

}  // namespace

TEST_F(ProgressTerminalTest, ALargeCountShowsItsLineAndErasesItAtTheEnd) {
  Feed feed(dir.path() + "/feed");
  TmuxPane pane(80, 25, run("--csv --length 512M feed >/dev/null"));
  ASSERT_TRUE(feed.give(kTwoRuns));
  ASSERT_TRUE(pane.waitFor(kUnderWay)) << pane.capture();
  // A line drawn in the count's first millisecond has no rate yet; more
  // input brings the next line, which has.
  std::string line;
  EXPECT_TRUE(pane.waitUntil([&] {
    line = pane.lines()[0];
    return line.find("/s  ") != std::string::npos || !feed.give(64 * 1024);
  })) << line;
  EXPECT_TRUE(line.ends_with(" left")) << line;  // bytes done, percent, rate and time left
  EXPECT_NE(line.find("/s  "), std::string::npos) << line;
  feed.close();  // the input ends short of its length: the count is done
  ASSERT_TRUE(pane.waitFor(testing_support::kModesShown)) << pane.capture();
  const std::vector<std::string> rows = pane.lines();
  EXPECT_EQ(rows[0], "EXIT=0");  // where the line was, nothing of it left
  EXPECT_EQ(pane.capture().find("MiB"), std::string::npos) << pane.capture();
}

// An ending signal erases the line first and takes the unfinished picture
// with it.
TEST_F(ProgressTerminalTest, ASignalMidCountLeavesACleanTerminalAndNoPicture) {
  for (const int signalNumber : {SIGINT, SIGTERM}) {
    const std::string name = signalNumber == SIGINT ? "INT" : "TERM";
    Feed feed(dir.path() + "/feed" + name);
    TmuxPane pane(80, 25, run("--plot pic.svg --length 512M feed" + name));
    ASSERT_TRUE(feed.give(kTwoRuns)) << name;
    ASSERT_TRUE(pane.waitFor(kUnderWay)) << name << "\n" << pane.capture();
    EXPECT_EQ(names().size(), 2u) << name;  // the feed and the picture being written
    pane.signalProgram(name);
    ASSERT_TRUE(pane.waitFor("EXIT=" + std::to_string(128 + signalNumber))) << name << "\n" << pane.capture();
    // Where the line was: the shell's report of the signal, if it makes one, or the exit status.
    const std::string first = pane.lines()[0];
    EXPECT_TRUE(first == "Terminated" || first == "EXIT=" + std::to_string(128 + signalNumber))
        << name << ": " << first;
    EXPECT_EQ(pane.capture().find("MiB"), std::string::npos) << name << "\n" << pane.capture();
    EXPECT_EQ(names(), std::set<std::string>{"feed" + name}) << name;
    std::filesystem::remove(dir.path() + "/feed" + name);
  }
}

TEST_F(ProgressTerminalTest, NoProgressMeansNoLineAtAll) {
  Feed feed(dir.path() + "/feed");
  const std::string log = dir.path() + "/../" + std::filesystem::path(dir.path()).filename().string() + ".log";
  TmuxPane pane(80, 25, TmuxPane::kInteractiveShell);
  ASSERT_TRUE(pane.waitFor(TmuxPane::kPrompt));
  pane.recordOutput(log);
  pane.typeLine(run("--csv --no-progress --length 512M feed >/dev/null; echo DONE=$?"));
  ASSERT_TRUE(feed.give(kTwoRuns));
  feed.close();
  ASSERT_TRUE(pane.waitFor("DONE=0")) << pane.capture();
  // All the pane was sent, up to the end of the run.
  std::string sent;
  ASSERT_TRUE(pane.waitUntil([&] {
    std::ifstream in(log, std::ios::binary);
    sent.assign(std::istreambuf_iterator<char>(in), {});
    return sent.find("DONE=0") != std::string::npos;
  }));
  std::filesystem::remove(log);
  EXPECT_EQ(sent.find("MiB"), std::string::npos) << sent;
}
