// The counting pass: this thread reads every block and writes its marks, so
// what the user sees happens in file order as with one thread; counting,
// which nothing observes until the end, is left to workers with a table
// each, added up once when the file is read.
#include "app/counting_pass.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "app/block_ring.h"
#include "app/count_kernel.h"
#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/pc_console.h"

namespace app {

alignas(64) unsigned char readBuffer[ringBlocks][readBufferSize];
std::int64_t chunkSize = 0;
std::uint16_t progressInterval = 4096;
std::int64_t bytesLeft = 0;

namespace {

constexpr char kProgressMark = static_cast<char>(254);

using Ring = BlockRing<ringRuns>;

// Reads the next run of up to blocksPerRun blocks and writes each block's
// marks. The run comes in one read, which costs far less than a read per
// block; a block that read did not fill is read again on its own, so a
// short or failed read ends the run at that block, after the marks of the
// blocks before it, as reading block by block would. Each mark belongs
// just before the block's byte at a multiple of the interval is counted;
// nothing can observe the counts in between, so the marks go first and
// the blocks are counted afterwards, in one sweep.
std::size_t readAndMarkRun(platform::File& inputFile, unsigned char* run) {
  const std::int64_t wanted = std::min<std::int64_t>(bytesLeft, std::int64_t{blocksPerRun} * readBufferSize);
  std::int64_t arrived = platform::readAvailable(inputFile, run, wanted);
  std::int64_t length = 0;
  while (length < wanted) {
    chunkSize = bytesLeft >= readBufferSize ? readBufferSize : bytesLeft;
    if (arrived < length + chunkSize) {
      platform::readBlock(inputFile, run + arrived, length + chunkSize - arrived);
      arrived = length + chunkSize;
    }
    if (progressInterval == 0) platform::runtimeError(platform::kDivisionByZero);
    for (std::int64_t mark = progressInterval; mark <= chunkSize; mark += progressInterval) {
      platform::writeChar(kProgressMark);
      platform::ioCheck();
    }
    bytesLeft -= chunkSize;
    length += chunkSize;
  }
  return static_cast<std::size_t>(length);
}

void countInline(const RunReader& readRun, CountTables& tables) {
  while (const std::size_t length = readRun(readBuffer[0])) addByteCounts(tables, readBuffer[0], length);
}

// A worker: counts runs until it takes a stop. It touches nothing but
// the ring, the runs it takes and its own tables.
void countTakenRuns(Ring& ring, CountTables& tables) {
  for (;;) {
    std::size_t length = 0;
    const int slot = ring.takeRun(length);
    if (length > 0) addByteCounts(tables, readBuffer[slot * blocksPerRun], length);
    ring.release(slot);
    if (length == 0) return;
  }
}

// Fills the ring run by run in order until the reader has no more.
void readIntoRing(const RunReader& readRun, Ring& ring) {
  for (;;) {
    const int slot = ring.nextFreeSlot();
    const std::size_t length = readRun(readBuffer[slot * blocksPerRun]);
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

int countingWorkersFor(int usableProcessors, std::int64_t fileSize) {
  if (usableProcessors <= 1 || fileSize <= std::int64_t{ringBlocks} * readBufferSize) return 0;
  return std::min(usableProcessors, maxCountingWorkers);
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

void countFileBytes(platform::File& inputFile, CharTable& table, int workers) {
  std::int64_t counts[256] = {};
  countRuns([&inputFile](unsigned char* run) { return readAndMarkRun(inputFile, run); }, workers, counts);
  for (int k = 1; k <= 256; ++k) table.row(k).count += counts[k - 1];
}

void countFileBytes(platform::File& inputFile, CharTable& table) {
  countFileBytes(inputFile, table, countingWorkersFor(platform::host::usableProcessorCount(), bytesLeft));
}

}  // namespace app
