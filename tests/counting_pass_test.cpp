#include "app/counting_pass.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "count/engine.h"
#include "count/kernel.h"
#include "tests/support/console_fixture.h"

using namespace app;

namespace {

constexpr std::size_t kBlock = readBufferSize;
constexpr std::size_t kFourRuns = 4 * count::kRunBytes;
constexpr std::size_t kRun = count::kRunBytes;

enum class Kind { random, constant, ramp };

std::string fileOf(std::size_t size, Kind kind) {
  std::string bytes(size, '\0');
  std::mt19937 random(static_cast<unsigned>(size));
  for (std::size_t i = 0; i < size; ++i) {
    switch (kind) {
      case Kind::random: bytes[i] = static_cast<char>(random()); break;
      case Kind::constant: bytes[i] = '\xAB'; break;
      case Kind::ramp: bytes[i] = static_cast<char>(i); break;
    }
  }
  return bytes;
}

}  // namespace

// Counting passes over scratch files, on the screen of the console tests.
class CountingPassTest : public ConsoleTest {
 protected:
  // A file of `content`, for the test to remove.
  static std::string fileWith(const std::string& content) {
    char path[] = "/tmp/tallox-threads-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    return path;
  }
  // Counts the file at `path` into `table` as the driver does, from screen
  // row 1, with `workers` counting threads (none given: as many as the
  // driver's own call picks); the pass is told the file's size, or
  // `claimedSize` when that is set.
  void countFile(const std::string& path, std::optional<int> workers, std::int64_t claimedSize = -1) {
    std::string dosPath = path;
    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
    platform::File file;
    platform::openFile(file, dosPath, 1);
    bytesLeft = platform::fileSizeOf(file);
    if (claimedSize >= 0) bytesLeft = claimedSize;
    progressInterval = 4096;
    if (workers) {
      countFileBytes(file, table, *workers);
    } else {
      countFileBytes(file, table);
    }
    platform::closeFile(file);
  }
  void count(const std::string& content, std::optional<int> workers = std::nullopt) {
    const std::string path = fileWith(content);
    countFile(path, workers);
    unlink(path.c_str());
  }
  // Every mark on the screen, wherever it is.
  static int marksOnScreen() {
    int marks = 0;
    for (int row = 1; row <= platform::screenHeight; ++row) {
      for (int column = 1; column <= platform::screenWidth; ++column)
        marks += platform::cellAt(column, row).code == 254;
    }
    return marks;
  }
  // How many cells from the top left are marks, row by row, before the
  // first that is not; -1 when a mark follows the first gap.
  static int leadingMarks() {
    int marks = 0;
    bool gap = false;
    for (int row = 1; row <= platform::screenHeight; ++row) {
      for (int column = 1; column <= platform::screenWidth; ++column) {
        const bool mark = platform::cellAt(column, row).code == 254;
        if (mark && gap) return -1;
        gap = gap || !mark;
        marks += mark;
      }
    }
    return marks;
  }
  CharTable table;
};

using ThreadedCountingPassTest = CountingPassTest;

TEST_F(CountingPassTest, DrawsOneMarkPerFull4096BytesOfEachBlock) {
  struct Case {
    std::size_t size;
    int marks;
  };
  for (const Case& c : {Case{0, 0}, Case{4095, 0}, Case{4096, 1}, Case{16384, 4}, Case{16385, 4}, Case{20480, 5},
                        Case{16384 * 3 + 12287, 14}}) {
    platform::clearScreen();
    buildCharTable(table);
    count(std::string(c.size, 'x'));
    EXPECT_EQ(marksOnScreen(), c.marks) << c.size;
    EXPECT_EQ(table.row('x' + 1).count, static_cast<std::int64_t>(c.size));
    EXPECT_EQ(bytesLeft, 0);
  }
}

TEST_F(CountingPassTest, CountsEachByteValueOnceInAFileOfAll256) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  count(all);
  for (int k = 1; k <= 256; ++k) EXPECT_EQ(table.row(k).count, 1) << k;
}

TEST_F(CountingPassTest, MarksWrapOntoTheNextRowOfTheWindow) {
  platform::setWindow(1, 5, 80, 25);
  platform::writeText("Reading/Analyzing ");
  count(std::string(4096 * 70, '\0'));
  EXPECT_EQ(rowText(5, 19, 80), std::string(62, '\xFE'));
  EXPECT_EQ(rowText(6, 1, 9), std::string(8, '\xFE') + ' ');
  EXPECT_EQ(table.row(1).count, 4096 * 70);
}

TEST_F(ThreadedCountingPassTest, GivesThePlainLoopsCountsAndTheSameMarksWithAnyNumberOfWorkers) {
  const std::size_t sizes[] = {0,
                               1,
                               4095,
                               4096,
                               kBlock - 1,
                               kBlock,
                               kBlock + 1,
                               kRun - 1,
                               kRun,
                               kRun + 1,
                               kFourRuns,
                               kFourRuns + 1,
                               3 * kFourRuns + kRun + kBlock + 4097};
  for (const std::size_t size : sizes) {
    for (const Kind kind : {Kind::random, Kind::constant, Kind::ramp}) {
      const std::string content = fileOf(size, kind);
      std::int64_t plain[256] = {};
      count::addByteCountsPlain(reinterpret_cast<const unsigned char*>(content.data()), content.size(), plain);
      const int marks = static_cast<int>(4 * (size / kBlock) + size % kBlock / 4096);
      for (const int workers : {0, 1, 2, 8}) {
        platform::clearScreen();
        buildCharTable(table);
        count(content, workers);
        const std::string where = "size " + std::to_string(size) + " kind " + std::to_string(static_cast<int>(kind)) +
                                  " workers " + std::to_string(workers);
        for (int k = 1; k <= 256; ++k) ASSERT_EQ(table.row(k).count, plain[k - 1]) << where << " code " << k - 1;
        EXPECT_EQ(leadingMarks(), marks) << where;
        EXPECT_EQ(bytesLeft, 0) << where;
      }
    }
  }
}

TEST_F(ThreadedCountingPassTest, AddsToTheCountsAlreadyInTheTable) {
  buildCharTable(table);
  table.row(1).count = 5;
  count(fileOf(kFourRuns + 1, Kind::ramp), 2);
  EXPECT_EQ(table.row(1).count, 5 + static_cast<std::int64_t>(kFourRuns / 256 + 1));
  EXPECT_EQ(table.row(2).count, static_cast<std::int64_t>(kFourRuns / 256));
}

using ThreadedCountingPassDeathTest = ThreadedCountingPassTest;

// A run is read in one go, but a file that ends before its size ends the
// pass at the first block it cannot fill, after the marks of the blocks
// before it, as reading block by block would.
TEST_F(ThreadedCountingPassDeathTest, AFileShorterThanItsSizeEndsAtItsFirstUnfilledBlock) {
  struct Case {
    std::size_t arrives;
    std::size_t claimed;
    int marks;
  };
  for (const Case c :
       {Case{3 * kBlock + 100, 5 * kBlock, 12}, Case{2 * kBlock, 3 * kBlock, 8},
        Case{kRun + kBlock + 5000, 3 * kRun, 4 * static_cast<int>(kRun / kBlock + 1)}, Case{0, kBlock, 0}}) {
    // One name per case, in the tree's own working folder: where a death
    // test's child runs the test again from its start (Windows), it writes
    // the same file, and this removes it; a run of these tests in another
    // tree never rewrites it.
    const std::string path = "tallox-short-read-" + std::to_string(c.arrives);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string content = fileOf(c.arrives, Kind::ramp);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
    std::fclose(file);
    for (const int workers : {0, 2, 8}) {
      EXPECT_EXIT(
          {
            platform::exitProcedure = [] { std::fprintf(stderr, "[marks %d]", leadingMarks()); };
            countFile(path, workers, static_cast<std::int64_t>(c.claimed));
          },
          ::testing::ExitedWithCode(100), "\\[marks " + std::to_string(c.marks) + "\\]")
          << c.arrives << " of " << c.claimed << ", workers " << workers;
    }
    unlink(path.c_str());
  }
}
