// Counting many inputs in one process: small files side by side, one to a
// thread, a large one across every thread on the counting engine, and the
// results handed on in the order listed. Here and not in count/, since
// what it schedules is the opening and reading of host files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "script/file_list.h"

namespace script {

struct InputCounts {
  std::string name;      // as listed
  bool counted = false;  // false: nothing of it is to be shown as counted
  std::int64_t counts[256] = {};
  std::string reportedName;  // not counted: the name its report gives
  std::string reason;        // not counted: why, as "tallox: NAME: reason" gives it
  int exitCode = 0;          // not counted: the program's exit code for it
};

// Hears of each input on the calling thread, in the order the list gives
// them; false stops the counting (the output could not be written).
using CountsSink = std::function<bool(const InputCounts&)>;

// Counts every input the list gives: never more threads at a time than
// usable processors, never more than a few results per processor held
// back, each file opened, read and closed before the next on its thread,
// standard input read on this thread at its place. A named FILE is read
// as --csv reads one (a stream to its end, a regular file as far as its
// size says, to its end when that says 0); a file found in a tree is
// opened only while it is still a regular file. Returns false when the
// sink stopped it.
bool countEachInOrder(FileList& list, const CountsSink& sink);

}  // namespace script
