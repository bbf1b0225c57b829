// The counting pass as the user sees it: this thread reads every block and
// writes its marks in file order; the engine counts what it reads.
#include "app/counting_pass.h"

#include <algorithm>

#include "count/engine.h"
#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/pc_console.h"

namespace app {

std::int64_t chunkSize = 0;
std::uint16_t progressInterval = 4096;
std::int64_t bytesLeft = 0;

namespace {

constexpr char kProgressMark = static_cast<char>(254);

static_assert(count::kBlockBytes == readBufferSize, "the engine counts whole blocks");
constexpr int blocksPerRun = count::kBlocksPerRun;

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

}  // namespace

void countFileBytes(platform::File& inputFile, CharTable& table, int workers) {
  std::int64_t counts[256] = {};
  count::countRuns([&inputFile](unsigned char* run) { return readAndMarkRun(inputFile, run); }, workers, counts);
  for (int k = 1; k <= 256; ++k) table.row(k).count += counts[k - 1];
}

void countFileBytes(platform::File& inputFile, CharTable& table) {
  countFileBytes(inputFile, table, count::workersFor(platform::host::usableProcessorCount(), bytesLeft));
}

}  // namespace app
