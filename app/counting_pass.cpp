// The counting pass as the user sees it: the engine's threads read and
// count the file at their own offsets, and this thread writes the marks of
// every block in file order as each run is done. A file that cannot be
// read at offsets is read here block by block instead.
#include "app/counting_pass.h"

#include <algorithm>
#include <new>

#include "count/engine.h"
#include "platform/host.h"
#include "platform/pc_console.h"
#include "platform/rules/dos_errors.h"

namespace app {

std::int64_t chunkSize = 0;
std::uint16_t progressInterval = 4096;
std::int64_t bytesLeft = 0;

namespace {

constexpr char kProgressMark = static_cast<char>(254);

static_assert(count::kRunBytes % readBufferSize == 0, "the engine's runs are whole blocks");

// The marks of the next block (chunkSize bytes), each just before the
// block's byte at a multiple of the interval is counted; nothing can
// observe the counts in between, so the marks may go before the count.
void markBlock() {
  if (progressInterval == 0) platform::runtimeError(platform::kDivisionByZero);
  for (std::int64_t mark = progressInterval; mark <= chunkSize; mark += progressInterval) {
    platform::writeChar(kProgressMark);
    platform::ioCheck();
  }
  bytesLeft -= chunkSize;
}

// A finished run's blocks, as reading them one by one would have gone: a
// run that fell short ends the pass at its first block it did not fill,
// after the marks of the blocks before it, with the read's error.
void markRun(const count::FinishedRun& run) {
  for (std::size_t start = 0; start < run.length; start += readBufferSize) {
    chunkSize = bytesLeft >= readBufferSize ? readBufferSize : bytesLeft;
    if (run.error != 0 && run.got < start + static_cast<std::size_t>(chunkSize)) {
      platform::setIoResult(run.error);
      platform::ioCheck();
    }
    markBlock();
  }
}

// The way without offsets: runs of blocks in order, each run in one read
// where it can be; a block that read did not fill is read again on its
// own, so a short or failed read ends the pass at that block.
std::size_t readAndMarkRun(platform::File& inputFile, unsigned char* run) {
  const std::int64_t wanted = std::min<std::int64_t>(bytesLeft, count::kRunBytes);
  std::int64_t arrived = platform::readAvailable(inputFile, run, wanted);
  std::int64_t length = 0;
  while (length < wanted) {
    chunkSize = bytesLeft >= readBufferSize ? readBufferSize : bytesLeft;
    if (arrived < length + chunkSize) {
      platform::readBlock(inputFile, run + arrived, length + chunkSize - arrived);
      arrived = length + chunkSize;
    }
    markBlock();
    length += chunkSize;
  }
  return static_cast<std::size_t>(length);
}

void countInto(platform::File& inputFile, int workers, std::int64_t counts[256]) {
  if (platform::readsAtPositions(inputFile)) {
    const auto readAt = [&inputFile](std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
      std::int64_t arrived = 0;
      const std::uint16_t error =
          platform::readAt(inputFile, offset, buffer, static_cast<std::int64_t>(length), arrived);
      got = static_cast<std::size_t>(arrived);
      return error;
    };
    const auto atHand = [&inputFile](std::int64_t offset, std::size_t length) {
      return platform::inPageCache(inputFile, offset, static_cast<std::int64_t>(length));
    };
    const count::InputReads input(readAt, atHand, [&inputFile] { platform::adviseReadingInOrder(inputFile); });
    count::countAtOffsets(input, bytesLeft, workers, markRun, counts);
  } else {
    count::countRuns([&inputFile](unsigned char* run) { return readAndMarkRun(inputFile, run); }, counts);
  }
}

// On as many threads as there is memory for; when not even this thread's
// space can be had, the run ends with the heap overflow error.
void countWithinMemory(platform::File& inputFile, int workers, std::int64_t counts[256]) {
  try {
    countInto(inputFile, workers, counts);
    return;
  } catch (const std::bad_alloc&) {
  }
  platform::runtimeError(platform::kHeapOverflow);
}

}  // namespace

void countFileBytes(platform::File& inputFile, CharTable& table, int workers) {
  std::int64_t counts[256] = {};
  countWithinMemory(inputFile, workers, counts);
  for (int k = 1; k <= 256; ++k) table.row(k).count += counts[k - 1];
}

void countFileBytes(platform::File& inputFile, CharTable& table) {
  countFileBytes(inputFile, table, count::workersFor(platform::host::usableProcessorCount(), bytesLeft));
}

}  // namespace app
