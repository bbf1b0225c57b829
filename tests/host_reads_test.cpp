// The POSIX host's reads: the first end an input meets is its end, and
// the files whose sizes are not their lengths are told by their file
// system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "tests/support/temporary_directory.h"

namespace {

using platform::host::FileHandle;

// What one readSome gives.
std::string readOnce(FileHandle handle) {
  char buffer[64];
  std::int64_t got = -1;
  EXPECT_EQ(platform::host::readSome(handle, buffer, sizeof buffer, got), 0);
  return std::string(buffer, static_cast<std::size_t>(got < 0 ? 0 : got));
}

// An input that gives some bytes, then its end, then more to any reader
// that asks again: the reader's descriptor, the bytes before the end, and
// a call that makes more come.
struct EndedInput {
  int reader;
  std::string beforeTheEnd;
  std::function<void()> giveMore;
};

void expectTheFirstEndToBeTheEnd(const EndedInput& input, const std::string& what) {
  EXPECT_EQ(readOnce(input.reader), input.beforeTheEnd) << what;
  EXPECT_EQ(readOnce(input.reader), "") << what;
  input.giveMore();  // more than the two reads below ask for, so that neither waits when it is read
  char buffer[4];
  std::int64_t got = -1;
  EXPECT_EQ(platform::host::readFile(input.reader, buffer, sizeof buffer, got), platform::kShortRead) << what;
  EXPECT_EQ(got, 0) << what;
  EXPECT_EQ(readOnce(input.reader), "") << what;
}

TEST(HostReads, TheFirstEndOfATerminalOrFifoIsItsEnd) {
  // A terminal in its cooked mode: a line, Ctrl-D, and a line typed later.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(write(master, "abc\n\x04", 5), 5);
  expectTheFirstEndToBeTheEnd({terminal, "abc\n", [&] { ASSERT_EQ(write(master, "defghij\n", 8), 8); }}, "terminal");
  EXPECT_EQ(platform::host::closeFile(terminal), 0);
  close(master);

  // A FIFO whose writer goes, and a new writer that comes.
  const testing_support::TemporaryDirectory dir;
  const std::string path = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int fifo = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  const int firstWriter = open(path.c_str(), O_WRONLY);
  ASSERT_EQ(write(firstWriter, "abc", 3), 3);
  close(firstWriter);
  int secondWriter = -1;
  expectTheFirstEndToBeTheEnd({fifo, "abc",
                               [&] {
                                 secondWriter = open(path.c_str(), O_WRONLY);
                                 ASSERT_EQ(write(secondWriter, "defghij", 7), 7);
                               }},
                              "FIFO");
  EXPECT_EQ(platform::host::closeFile(fifo), 0);

  // The closed descriptor's number comes again for a new input, which has
  // not ended.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(pipeEnds[0], fifo);
  ASSERT_EQ(write(pipeEnds[1], "new", 3), 3);
  EXPECT_EQ(readOnce(pipeEnds[0]), "new");
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  close(secondWriter);
}

// Sizes of pseudo file systems say nothing of the lengths; a file of an
// ordinary file system has the length its size says.
TEST(HostReads, AFileSizeIsItsLengthButOnPseudoFileSystems) {
  const testing_support::TemporaryDirectory dir;
  struct Case {
    std::string path;
    bool sizeIsLength;
  };
  const Case cases[] = {
      {dir.file("ordinary", "twelve bytes"), true},
      {"/proc/version", false},
      {"/sys/devices/system/cpu/online", false},
  };
  for (const Case& c : cases) {
    if (access(c.path.c_str(), R_OK) != 0) continue;  // no /sys here
    FileHandle handle = platform::host::kNoFile;
    ASSERT_EQ(platform::host::openHostFile(c.path, handle), 0) << c.path;
    EXPECT_EQ(platform::host::sizeIsLength(handle), c.sizeIsLength) << c.path;
    platform::host::closeFile(handle);
  }
}

}  // namespace
