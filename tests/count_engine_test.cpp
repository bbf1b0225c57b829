// The counting engine driven from memory: every byte is counted once on
// any number of workers, the caller hears of every run in order, a read
// that falls short ends the pass at its run, and the thread rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "count/engine.h"
#include "count/in_order_reads.h"
#include "count/kernel.h"
#include "count/tables.h"
#include "platform/host.h"
#include "tests/support/memory_reader.h"
#include "tests/support/space_budget.h"

namespace {

using testing_support::SpaceBudget;

constexpr std::int64_t kRun = static_cast<std::int64_t>(count::kRunBytes);
constexpr std::uint16_t kFailure = 154;

// Workers besides the caller: 1, 2 and 8 threads in all, and one per usable processor.
std::vector<int> workerCounts() { return {0, 1, 7, platform::host::usableProcessorCount() - 1}; }

// Stretches of 20000 bytes in turn random, one in seven an 'e' and nine in
// ten an 'e', so that any thread counts blocks of every kind.
std::vector<unsigned char> mixedBytes(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  std::mt19937 random(static_cast<unsigned>(size));
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(random());
    const unsigned dice = random() % 70;
    switch (i / 20000 % 3) {
      case 0: bytes[i] = byte; break;
      case 1: bytes[i] = dice < 10 ? 'e' : byte; break;
      default: bytes[i] = dice < 63 ? 'e' : byte; break;
    }
  }
  return bytes;
}

// Reads out of `bytes`; a read that reaches `failAt` stops there with
// kFailure, and when `waitForLaterRead` is set, only once some read has
// started a run past the failing one, so that the pass has read beyond the
// failure when it hears of it.
struct MemoryInput {
  const std::vector<unsigned char>& bytes;
  std::int64_t failAt = -1;
  bool waitForLaterRead = false;
  std::int64_t furthestRead = 0;
  std::mutex mutex{};
  std::condition_variable readStarted{};

  std::uint16_t read(std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      furthestRead = std::max(furthestRead, offset);
    }
    readStarted.notify_all();
    const auto end = offset + static_cast<std::int64_t>(length);
    if (failAt >= 0 && offset <= failAt && failAt < end) {
      if (waitForLaterRead) {
        // The bound only keeps a pass that never reads on from hanging the test.
        std::unique_lock<std::mutex> lock(mutex);
        readStarted.wait_for(lock, std::chrono::seconds(20), [this] { return furthestRead >= failAt + kRun; });
      }
      got = static_cast<std::size_t>(failAt - offset);
      std::memcpy(buffer, bytes.data() + offset, got);
      return kFailure;
    }
    return testing_support::readFromMemory(bytes, offset, buffer, length, got);
  }
  count::PositionalReader reader() {
    return [this](std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
      return read(offset, buffer, length, got);
    };
  }
};

// The runs the caller heard of, and on which thread.
struct HeardRuns {
  std::vector<count::FinishedRun> runs;
  bool allOnCaller = true;
  count::RunSink sink() {
    const std::thread::id caller = std::this_thread::get_id();
    return [this, caller](const count::FinishedRun& run) {
      runs.push_back(run);
      allOnCaller = allOnCaller && std::this_thread::get_id() == caller;
    };
  }
};

TEST(CountEngine, CountsEveryByteOnceAndTellsOfEveryRunInOrderWithAnyNumberOfWorkers) {
  const std::size_t run = count::kRunBytes;
  const std::size_t read = count::kReadBytes;
  const std::size_t sizes[] = {0,       1,       count::kKernelBlockBytes, read - 1, read + 1, run - 1, run,
                               run + 1, 3 * run, 70 * run + read + 17};
  for (const std::size_t size : sizes) {
    const std::vector<unsigned char> bytes = mixedBytes(size);
    std::int64_t plain[256] = {};
    count::addByteCountsPlain(bytes.data(), bytes.size(), plain);
    for (const int workers : workerCounts()) {
      const std::string where = "size " + std::to_string(size) + " workers " + std::to_string(workers);
      MemoryInput input{bytes};
      HeardRuns heard;
      std::int64_t counts[256] = {};
      counts[7] = 3;  // the engine adds to what is there
      ASSERT_EQ(count::countAtOffsets(input.reader(), static_cast<std::int64_t>(size), workers, heard.sink(), counts),
                0)
          << where;
      counts[7] -= 3;
      EXPECT_TRUE(std::equal(counts, counts + 256, plain)) << where;
      ASSERT_EQ(heard.runs.size(), (size + run - 1) / run) << where;
      for (std::size_t k = 0; k < heard.runs.size(); ++k) {
        const count::FinishedRun& r = heard.runs[k];
        EXPECT_EQ(r.offset, static_cast<std::int64_t>(k * run)) << where;
        EXPECT_EQ(r.length, std::min(run, size - k * run)) << where;
        EXPECT_EQ(r.got, r.length) << where;
        EXPECT_EQ(r.error, 0) << where;
      }
      EXPECT_TRUE(heard.allOnCaller) << where;
    }
  }
}

// Which runs are at hand: all, none, or every third (0, 3, 6, ...).
enum class AtHand { all, none, everyThird };

// What each read was and which thread made it, what asked whether a run
// was at hand, and how often the readers in order were announced.
struct WatchedInput {
  const std::vector<unsigned char>& bytes;
  AtHand atHand;
  struct Read {
    std::int64_t offset;
    std::size_t length;
    std::thread::id thread;
  };
  std::mutex mutex{};
  std::vector<Read> reads{};
  std::set<std::thread::id> askers{};
  int announced = 0;

  bool runAtHand(std::int64_t offset) const {
    return atHand == AtHand::all || (atHand == AtHand::everyThird && offset / kRun % 3 == 0);
  }
  count::InputReads engineReads() {
    return count::InputReads(
        [this](std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
          {
            const std::lock_guard<std::mutex> lock(mutex);
            reads.push_back({offset, length, std::this_thread::get_id()});
          }
          return testing_support::readFromMemory(bytes, offset, buffer, length, got);
        },
        [this](std::int64_t offset, std::size_t) {
          const std::lock_guard<std::mutex> lock(mutex);
          askers.insert(std::this_thread::get_id());
          return runAtHand(offset);
        },
        [this] {
          const std::lock_guard<std::mutex> lock(mutex);
          ++announced;
        });
  }
};

// Runs not at hand are read whole, each once, by readers that count
// nothing, announced once; runs at hand are read in pieces by the threads
// that count them; on one thread every run is read there, nothing asked.
// The counts are the same however the runs were read.
TEST(CountEngine, ReadsRunsNotAtHandWholeOnReadersOfTheirOwnAndTheOthersInPieces) {
  const std::size_t size = 40 * count::kRunBytes + count::kReadBytes + 17;
  const std::vector<unsigned char> bytes = mixedBytes(size);
  std::int64_t plain[256] = {};
  count::addByteCountsPlain(bytes.data(), bytes.size(), plain);
  for (const AtHand atHand : {AtHand::all, AtHand::none, AtHand::everyThird}) {
    for (const int workers : workerCounts()) {
      const std::string where =
          "at hand " + std::to_string(static_cast<int>(atHand)) + " workers " + std::to_string(workers);
      WatchedInput input{bytes, atHand};
      HeardRuns heard;
      std::int64_t counts[256] = {};
      ASSERT_EQ(
          count::countAtOffsets(input.engineReads(), static_cast<std::int64_t>(size), workers, heard.sink(), counts), 0)
          << where;
      EXPECT_TRUE(std::equal(counts, counts + 256, plain)) << where;
      ASSERT_EQ(heard.runs.size(), 41u) << where;
      const bool shared = workers > 0;
      EXPECT_EQ(input.announced, shared && atHand != AtHand::all ? 1 : 0) << where;
      if (!shared) {
        EXPECT_TRUE(input.askers.empty()) << where;
      }
      std::set<std::thread::id> inOrderReaders;
      std::vector<int> wholeReads(41, 0);
      for (const WatchedInput::Read& read : input.reads) {
        const std::int64_t run = read.offset / kRun;
        const std::size_t runLength =
            std::min<std::size_t>(count::kRunBytes, size - static_cast<std::size_t>(run) * count::kRunBytes);
        if (shared && !input.runAtHand(read.offset)) {
          EXPECT_EQ(read.offset, run * kRun) << where;
          EXPECT_EQ(read.length, runLength) << where;
          EXPECT_EQ(input.askers.count(read.thread), 0u) << where << ": a counting thread read a run not at hand";
          inOrderReaders.insert(read.thread);
          ++wholeReads[static_cast<std::size_t>(run)];
        } else {
          EXPECT_LE(read.length, count::kReadBytes) << where;
          if (shared) {
            EXPECT_EQ(input.askers.count(read.thread), 1u) << where;
          }
        }
      }
      EXPECT_LE(inOrderReaders.size(), static_cast<std::size_t>(count::kInOrderReaders)) << where;
      for (std::size_t run = 0; run < wholeReads.size(); ++run) {
        const bool inOrder = shared && !input.runAtHand(static_cast<std::int64_t>(run) * kRun);
        EXPECT_EQ(wholeReads[run], inOrder ? 1 : 0) << where << " run " << run;
      }
    }
  }
}

// The pass ends at the run that fell short, after every run before it,
// however far the other threads had read; the counts are left alone. The
// same when the runs are read whole by the readers in order.
TEST(CountEngine, AReadThatFallsShortEndsThePassAtItsRun) {
  const std::int64_t size = 40 * kRun + 1000;
  const std::vector<unsigned char> bytes = mixedBytes(static_cast<std::size_t>(size));
  for (const bool atHand : {true, false})
    for (const std::int64_t failAt : {std::int64_t{0}, 5 * kRun, 5 * kRun + 3 * 16384 + 100, 40 * kRun + 999}) {
      for (const int workers : workerCounts()) {
        const std::string where = "fail at " + std::to_string(failAt) + " workers " + std::to_string(workers) +
                                  (atHand ? "" : ", no run at hand");
        MemoryInput input{bytes, failAt, workers > 0 && failAt < 40 * kRun};
        const count::InputReads reads =
            atHand ? count::InputReads(input.reader())
                   : count::InputReads(input.reader(), [](std::int64_t, std::size_t) { return false; }, {});
        HeardRuns heard;
        std::int64_t counts[256] = {};
        EXPECT_EQ(count::countAtOffsets(reads, size, workers, heard.sink(), counts), kFailure) << where;
        EXPECT_TRUE(std::all_of(counts, counts + 256, [](std::int64_t c) { return c == 0; })) << where;
        const std::int64_t failedRun = failAt / kRun;
        ASSERT_EQ(heard.runs.size(), static_cast<std::size_t>(failedRun + 1)) << where;
        for (std::int64_t k = 0; k < failedRun; ++k) {
          EXPECT_EQ(heard.runs[static_cast<std::size_t>(k)].offset, k * kRun) << where;
          EXPECT_EQ(heard.runs[static_cast<std::size_t>(k)].error, 0) << where;
        }
        const count::FinishedRun& last = heard.runs.back();
        EXPECT_EQ(last.offset, failedRun * kRun) << where;
        EXPECT_EQ(last.got, static_cast<std::size_t>(failAt - failedRun * kRun)) << where;
        EXPECT_EQ(last.error, kFailure) << where;
        if (input.waitForLaterRead) {
          EXPECT_GE(input.furthestRead, failAt + kRun) << where;
        }
      }
    }
}

// Memory for only some of the threads' spaces: the pass counts every byte
// on the threads that got one; without one for the caller it cannot count.
TEST(CountEngine, CountsOnTheThreadsThereIsMemoryForAndNeedsOneForTheCaller) {
  const std::int64_t size = 24 * kRun + 7;
  const std::vector<unsigned char> bytes = mixedBytes(static_cast<std::size_t>(size));
  std::int64_t plain[256] = {};
  count::addByteCountsPlain(bytes.data(), bytes.size(), plain);
  for (const int spaces : {1, 2, 5}) {
    MemoryInput input{bytes};
    std::mutex mutex{};
    std::set<std::thread::id> readers;
    const count::PositionalReader reader = [&](std::int64_t offset, unsigned char* buffer, std::size_t length,
                                               std::size_t& got) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        readers.insert(std::this_thread::get_id());
      }
      return input.read(offset, buffer, length, got);
    };
    HeardRuns heard;
    std::int64_t counts[256] = {};
    {
      const SpaceBudget budget(spaces);
      ASSERT_EQ(count::countAtOffsets(reader, size, 7, heard.sink(), counts), 0) << spaces;
    }
    EXPECT_TRUE(std::equal(counts, counts + 256, plain)) << spaces;
    EXPECT_EQ(heard.runs.size(), 25u) << spaces;
    EXPECT_LE(readers.size(), static_cast<std::size_t>(spaces));
  }
  MemoryInput input{bytes};
  HeardRuns heard;
  std::int64_t counts[256] = {};
  const SpaceBudget none(0);
  EXPECT_THROW(count::countAtOffsets(input.reader(), size, 7, heard.sink(), counts), std::bad_alloc);
  EXPECT_TRUE(heard.runs.empty());
}

// What the caller's onRun throws leaves the pass only once its threads
// have ended: one left running would end the process.
TEST(CountEngine, AnExceptionOfTheCallerLeavesNoThreadRunning) {
  const std::int64_t size = 40 * kRun;
  const std::vector<unsigned char> bytes = mixedBytes(static_cast<std::size_t>(size));
  for (const int workers : {0, 1, 7}) {
    MemoryInput input{bytes};
    std::int64_t counts[256] = {};
    int heard = 0;
    const count::RunSink throwing = [&heard](const count::FinishedRun&) {
      if (++heard == 3) throw std::runtime_error("the caller gave up");
    };
    EXPECT_THROW(count::countAtOffsets(input.reader(), size, workers, throwing, counts), std::runtime_error);
    EXPECT_EQ(heard, 3) << workers;
  }
}

TEST(CountEngine, CountsRunsInOrderFromAReaderWithoutOffsets) {
  const std::vector<unsigned char> bytes = mixedBytes(3 * count::kRunBytes + 4097);
  std::int64_t plain[256] = {};
  count::addByteCountsPlain(bytes.data(), bytes.size(), plain);
  std::size_t offset = 0;
  std::int64_t counts[256] = {};
  count::countRuns(
      [&](unsigned char* run) {
        const std::size_t length = std::min<std::size_t>(4097, bytes.size() - offset);
        std::memcpy(run, bytes.data() + offset, length);
        offset += length;
        return length;
      },
      counts);
  EXPECT_TRUE(std::equal(counts, counts + 256, plain));
}

TEST(CountingWorkers, OneThreadInAllPerUsableProcessorAndPerStarted4MiBUpToTheCap) {
  struct Case {
    int processors;
    std::int64_t size;
    int workers;
  };
  const std::int64_t big = std::int64_t{1} << 40;
  const std::int64_t share = count::kBytesPerThread;
  const int cap = count::kMaxThreads;
  for (const Case c : {Case{1, big, 0}, Case{2, big, 1}, Case{3, big, 2}, Case{8, big, 7}, Case{9, big, 8},
                       Case{15, big, 14}, Case{cap, big, cap - 1}, Case{cap + 1, big, cap - 1}, Case{256, big, cap - 1},
                       Case{15, 0, 0}, Case{15, 1, 0}, Case{15, share, 0}, Case{15, share + 1, 1},
                       Case{15, 5 * share, 4}, Case{15, 5 * share + 1, 5}, Case{1, 5 * share + 1, 0}}) {
    EXPECT_EQ(count::workersFor(c.processors, c.size), c.workers) << c.processors << " " << c.size;
  }
}

}  // namespace
