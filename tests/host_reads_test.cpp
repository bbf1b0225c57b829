// The POSIX host's reads: the first end an input meets is its end, and
// the files whose sizes are not their lengths are told by their file
// system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "tests/support/temporary_directory.h"

namespace {

using platform::host::FileHandle;

// Whether every page of the range is resident, as mincore says of a
// mapping of the file.
bool residentByMincore(int fd, std::int64_t offset, std::int64_t bytes) {
  const std::int64_t page = sysconf(_SC_PAGESIZE);
  const std::int64_t start = offset / page * page;
  const auto length = static_cast<std::size_t>(offset + bytes - start);
  void* const mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, start);
  EXPECT_NE(mapped, MAP_FAILED);
  std::vector<unsigned char> pages((length + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page));
  EXPECT_EQ(mincore(mapped, length, pages.data()), 0);
  munmap(mapped, length);
  for (const unsigned char residency : pages) {
    if ((residency & 1) == 0) return false;
  }
  return true;
}

// Whether the kernel answers cachestat(2) (Linux 6.5 on; not an emulator
// that does not know the call) for the open file.
bool kernelTellsItsCache(int fd) {
  constexpr long kCachestatCall = 451;
  std::uint64_t range[2] = {0, 4096};
  std::uint64_t pages[5] = {};
  return syscall(kCachestatCall, fd, range, pages, 0) == 0;
}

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

// A new sparse file has nothing in the page cache; what was read is there,
// to the page, as mincore says. A kernel that cannot say has every page
// taken as cached.
TEST(HostReads, TellsWhichPagesOfAFileAreInThePageCache) {
  const testing_support::TemporaryDirectory dir;
  const std::string path = dir.file("sparse", "");
  constexpr std::int64_t kMiB = 1 << 20;
  ASSERT_EQ(truncate(path.c_str(), 64 * kMiB), 0);
  FileHandle handle = platform::host::kNoFile;
  ASSERT_EQ(platform::host::openHostFile(path, handle), 0);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(kMiB));
  std::int64_t got = 0;
  ASSERT_EQ(platform::host::readFileAt(handle, 0, buffer.data(), kMiB, got), 0);
  struct Range {
    std::int64_t offset;
    std::int64_t bytes;
    bool cached;
  };
  // Read-ahead may have brought in some pages past the first MiB, never
  // those tens of MiB past it.
  const Range ranges[] = {
      {0, kMiB, true},           {4097, 10000, true}, {kMiB - 1, 1, true}, {48 * kMiB, 512 * 1024, false},
      {64 * kMiB - 1, 1, false},
  };
  const bool tells = kernelTellsItsCache(static_cast<int>(handle));
  for (const Range& range : ranges) {
    const std::string what = std::to_string(range.offset) + " +" + std::to_string(range.bytes);
    const bool cached = platform::host::inPageCache(handle, range.offset, range.bytes);
    EXPECT_EQ(cached, range.cached || !tells) << what;
    if (tells) {
      EXPECT_EQ(cached, residentByMincore(static_cast<int>(handle), range.offset, range.bytes)) << what;
    }
  }
  platform::host::closeFile(handle);
}

}  // namespace
