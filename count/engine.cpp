// The counting engine: this thread reads every run into a ring, so the
// reader sees its runs in order as with one thread; counting, which nothing
// observes until the end, is left to workers with a table each.
#include "count/engine.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "count/block_ring.h"
#include "count/kernel.h"

namespace count {
namespace {

using Ring = BlockRing<kRingRuns>;

alignas(64) unsigned char ringRuns[kRingRuns][kRunBytes];

void countInline(const RunReader& readRun, CountTables& tables) {
  while (const std::size_t length = readRun(ringRuns[0])) addByteCounts(tables, ringRuns[0], length);
}

// A worker: counts runs until it takes a stop. It touches nothing but
// the ring, the runs it takes and its own tables.
void countTakenRuns(Ring& ring, CountTables& tables) {
  for (;;) {
    std::size_t length = 0;
    const int slot = ring.takeRun(length);
    if (length > 0) addByteCounts(tables, ringRuns[slot], length);
    ring.release(slot);
    if (length == 0) return;
  }
}

// Fills the ring run by run in order until the reader has no more.
void readIntoRing(const RunReader& readRun, Ring& ring) {
  for (;;) {
    const int slot = ring.nextFreeSlot();
    const std::size_t length = readRun(ringRuns[slot]);
    if (length == 0) return;
    ring.publish(slot, length);
  }
}

// Starts up to `count` workers, as many as the host grants.
std::vector<std::thread> startWorkers(int count, Ring& ring, CountTables* tables) {
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(count));
  for (int w = 0; w < count; ++w) {
    try {
      workers.emplace_back(countTakenRuns, std::ref(ring), std::ref(tables[w]));
    } catch (const std::system_error&) {
      break;  // fewer threads only makes the pass slower
    }
  }
  return workers;
}

}  // namespace

int workersFor(int usableProcessors, std::int64_t size) {
  if (usableProcessors <= 1 || size <= static_cast<std::int64_t>(kRingBytes)) return 0;
  return std::min(usableProcessors, kMaxWorkers);
}

void countRuns(const RunReader& readRun, int workers, std::int64_t counts[256]) {
  const int tableCount = std::max(workers, 1);
  const auto tables = std::make_unique<CountTables[]>(static_cast<std::size_t>(tableCount));
  Ring ring;
  std::vector<std::thread> threads = startWorkers(workers, ring, tables.get());
  if (threads.empty()) {
    countInline(readRun, tables[0]);
  } else {
    readIntoRing(readRun, ring);
    for (std::size_t stop = 0; stop < threads.size(); ++stop) ring.publish(ring.nextFreeSlot(), 0);
    for (std::thread& thread : threads) thread.join();
  }
  for (int t = 0; t < tableCount; ++t) takeByteCounts(tables[t], counts);
}

}  // namespace count
