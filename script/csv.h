// The counts of one host file, or of standard input, as CSV for scripts:
// no screen and no keys, the same counting engine as the screen run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/facts.h"

namespace script {

// The text as one CSV field: quoted, with its quotes doubled, when it
// holds a comma, a quote, a carriage return or a line feed.
std::string csvField(std::string_view text);

// "code,name,count" and then one row per byte value in code order, each
// line ended by a line feed, each name as `facts` has it; counts exact.
std::string csvTable(const std::int64_t counts[256], const ProgramFacts& facts);

// Counts the file at `hostPath` ("-": standard input to its end) and writes
// its table to standard output. A regular file is read as far as its size
// says, or to its end when that says 0; a pipe, FIFO or character device
// to its end. A failure writes nothing there, reports "tallox: NAME:
// reason" on standard error and gives the program's exit code: 2 nothing
// to read under the name (missing, a directory), 3 cannot open (also a
// directory on the way that may not be entered), 6 standard input not
// open, 100 a file that delivered less than its size, 154 a failed read,
// 160 standard output not written. Returns the exit code, 0 on success.
int writeCsvCounts(const std::string& hostPath, const ProgramFacts& facts);

}  // namespace script
