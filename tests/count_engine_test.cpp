// The counting engine driven from memory: every byte a reader delivers is
// counted once, on any number of workers, and the worker rule.
#include "count/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "count/kernel.h"

namespace {

std::vector<unsigned char> randomBytes(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  std::mt19937 random(static_cast<unsigned>(size));
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random() % 7 == 0 ? 'e' : random());
  return bytes;
}

// Runs of `runLength` bytes (the last one shorter) out of `bytes`.
count::RunReader memoryReader(const std::vector<unsigned char>& bytes, std::size_t runLength, std::size_t& offset) {
  return [&bytes, runLength, &offset](unsigned char* run) {
    const std::size_t length = std::min(runLength, bytes.size() - offset);
    if (length > 0) std::memcpy(run, bytes.data() + offset, length);
    offset += length;
    return length;
  };
}

TEST(CountEngine, CountsEveryDeliveredByteOnceWithAnyNumberOfWorkers) {
  const std::size_t sizes[] = {0, 1, count::kRunBytes - 1, count::kRunBytes, count::kRingBytes + 1,
                               3 * count::kRingBytes + count::kRunBytes / 2 + 17};
  for (const std::size_t size : sizes) {
    const std::vector<unsigned char> bytes = randomBytes(size);
    std::int64_t plain[256] = {};
    count::addByteCountsPlain(bytes.data(), bytes.size(), plain);
    for (const std::size_t runLength : {count::kRunBytes, std::size_t{4097}}) {
      for (const int workers : {0, 1, 2, 8}) {
        std::size_t offset = 0;
        std::int64_t counts[256] = {};
        counts[7] = 3;  // the engine adds to what is there
        count::countRuns(memoryReader(bytes, runLength, offset), workers, counts);
        counts[7] -= 3;
        EXPECT_TRUE(std::equal(counts, counts + 256, plain))
            << "size " << size << " runs of " << runLength << " workers " << workers;
        EXPECT_EQ(offset, size);
      }
    }
  }
}

TEST(CountingWorkers, OneForEachUsableProcessorUpToEightNoneOnOneAndNoneForAnInputTheRingHolds) {
  struct Case {
    int processors;
    std::int64_t size;
    int workers;
  };
  const std::int64_t big = std::int64_t{1} << 40;
  const std::int64_t ring = static_cast<std::int64_t>(count::kRingBytes);
  for (const Case c :
       {Case{1, big, 0}, Case{2, big, 2}, Case{3, big, 3}, Case{8, big, 8}, Case{9, big, 8}, Case{256, big, 8},
        Case{15, 0, 0}, Case{15, ring, 0}, Case{15, ring + 1, 8}, Case{1, ring + 1, 0}}) {
    EXPECT_EQ(count::workersFor(c.processors, c.size), c.workers) << c.processors << " " << c.size;
  }
}

}  // namespace
