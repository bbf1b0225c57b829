// The counting pass: reads the input file block by block into the code
// table's counts and draws a progress mark every progressInterval bytes.
#pragma once

#include <cstdint>

#include "app/char_table.h"
#include "platform/runtime.h"

namespace app {

constexpr int readBufferSize = 16384;

extern unsigned char readBuffer[readBufferSize];  // one block, for the whole run
extern std::int64_t chunkSize;
extern std::uint16_t progressInterval;  // set by the driver before the pass
extern std::int64_t bytesLeft;          // set to the file's size by the driver

// Reads the whole file (record size 1) and adds every byte to its row of
// `table` (in code order). Marks (code 254) go to the console's cursor: a
// block of n bytes gives n div progressInterval of them, each before the
// byte whose position in the block is a multiple of the interval. Every
// read and every mark is followed by the I/O check.
void countFileBytes(platform::File& inputFile, CharTable& table);

}  // namespace app
