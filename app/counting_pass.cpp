// The counting pass: one read, the block's marks and one kernel sweep per
// block, so no byte pays for a remainder test.
#include "app/counting_pass.h"

#include "app/count_kernel.h"
#include "platform/dos_errors.h"
#include "platform/pc_console.h"

namespace app {

unsigned char readBuffer[readBufferSize];
std::int64_t chunkSize = 0;
std::uint16_t progressInterval = 4096;
std::int64_t bytesLeft = 0;

namespace {

constexpr char kProgressMark = static_cast<char>(254);

CountTables tables;  // static: 256 KiB is no stack's business

// Each mark belongs just before the block's byte at a multiple of the
// interval is counted. Nothing can observe the counts in between, so the
// block's marks go first and the block is then counted in one sweep.
void countBlock() {
  if (progressInterval == 0) platform::runtimeError(platform::kDivisionByZero);
  for (std::int64_t mark = progressInterval; mark <= chunkSize; mark += progressInterval) {
    platform::writeChar(kProgressMark);
    platform::ioCheck();
  }
  addByteCounts(tables, readBuffer, static_cast<std::size_t>(chunkSize));
}

}  // namespace

void countFileBytes(platform::File& inputFile, CharTable& table) {
  while (bytesLeft > 0) {
    chunkSize = bytesLeft >= readBufferSize ? readBufferSize : bytesLeft;
    platform::readBlock(inputFile, readBuffer, chunkSize);
    countBlock();
    bytesLeft -= chunkSize;
  }
  std::int64_t counts[256] = {};
  takeByteCounts(tables, counts);
  for (int k = 1; k <= 256; ++k) table.row(k).count += counts[k - 1];
}

}  // namespace app
