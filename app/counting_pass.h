// The counting pass: reads the input file block by block into the code
// table's counts and draws a progress mark every progressInterval bytes.
#pragma once

#include <cstdint>

#include "app/char_table.h"
#include "platform/runtime.h"

namespace app {

constexpr int readBufferSize = 16384;  // one block

extern std::int64_t chunkSize;
extern std::uint16_t progressInterval;  // set by the driver before the pass
extern std::int64_t bytesLeft;          // set to the file's size by the driver

// Reads the whole file (record size 1) and adds every byte to its row of
// `table` (in code order). Marks (code 254) go to the console's cursor: a
// block of n bytes gives n div progressInterval of them, each before the
// byte whose position in the block is a multiple of the interval. Every
// mark is followed by the I/O check, and a read that fell short ends the
// pass at its first unfilled block, after the marks of the blocks before
// it. This thread and `workers` more read and count the file at their own
// offsets; this thread writes every block's marks in file order. Nothing
// is left running when it returns, and a run-time error or Ctrl-C that
// ends the program meanwhile leaves the workers to the process's end.
// Fewer workers count when there is no memory for all of their spaces;
// none for this thread's either is run-time error 203, heap overflow.
void countFileBytes(platform::File& inputFile, CharTable& table, int workers);

// The same with as many workers as the engine finds worth it for the
// host's usable processors and bytesLeft.
void countFileBytes(platform::File& inputFile, CharTable& table);

}  // namespace app
