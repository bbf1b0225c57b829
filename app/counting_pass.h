// The counting pass: reads the input file block by block into the code
// table's counts and draws a progress mark every progressInterval bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/char_table.h"
#include "platform/runtime.h"

namespace app {

constexpr int readBufferSize = 16384;  // one block
constexpr int blocksPerRun = 8;        // one read, and what a worker counts at a time
constexpr int ringRuns = 16;
constexpr int ringBlocks = blocksPerRun * ringRuns;  // 2 MiB in all
constexpr int maxCountingWorkers = 8;

// The read ring: every block of the file is read whole into one of its
// blocks; the blocks of a run lie one after the other.
extern unsigned char readBuffer[ringBlocks][readBufferSize];
extern std::int64_t chunkSize;
extern std::uint16_t progressInterval;  // set by the driver before the pass
extern std::int64_t bytesLeft;          // set to the file's size by the driver

// Workers for a file of `fileSize` bytes on a host with this many usable
// processors: one each, at most maxCountingWorkers; none on a single
// processor, and none for a file that fits in the read ring, which is
// counted sooner than the workers start.
int countingWorkersFor(int usableProcessors, std::int64_t fileSize);

// Reads the whole file (record size 1) and adds every byte to its row of
// `table` (in code order). Marks (code 254) go to the console's cursor: a
// block of n bytes gives n div progressInterval of them, each before the
// byte whose position in the block is a multiple of the interval. Every
// read and every mark is followed by the I/O check. This thread reads and
// marks every block in file order; `workers` threads count them (none:
// this thread counts each block after its marks). Nothing is left running
// when it returns, and a run-time error or Ctrl-C that ends the program
// meanwhile leaves the workers to the process's end.
void countFileBytes(platform::File& inputFile, CharTable& table, int workers);

// The same with countingWorkersFor(the host's usable processors, bytesLeft).
void countFileBytes(platform::File& inputFile, CharTable& table);

// Fills one run of the read ring (blocksPerRun * readBufferSize bytes) in
// order and gives its length; 0 when there is no more.
using RunReader = std::function<std::size_t(unsigned char* run)>;

// The engine under countFileBytes, for any reader that needs no console:
// the runs `readRun` delivers, counted on `workers` threads (none: on this
// one), are added to counts[value].
void countRuns(const RunReader& readRun, int workers, std::int64_t counts[256]);

}  // namespace app
