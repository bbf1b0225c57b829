// Counting many inputs in one process: small files side by side, one to a
// thread, a large one across every thread on the counting engine, and the
// results handed on in the order listed. Here and not in count/, since
// what it schedules is the opening and reading of host files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "script/file_list.h"
#include "script/source.h"

namespace script {

struct InputCounts {
  std::string name;         // as listed
  bool counted = false;     // false: nothing of it is to be shown as counted
  bool atItsPlace = false;  // counted on the calling thread after the sink heard of every input before it
  Counted result;           // counted: the range, its counts and sums
  SourceFailure failure;    // not counted: what its report says
  std::string prepared;     // what the hearing made of it, empty before its count
};

// Hears of each input on the calling thread, in the order the list gives
// them; false stops the counting (the output could not be written).
using CountsSink = std::function<bool(const InputCounts&)>;

// Makes, on the thread that counted the input and right after, what the
// sink will want of it (its output, say) into `prepared`: so the work is
// shared by every thread and its space kept.
using CountsPreparer = std::function<void(InputCounts&)>;

// What is heard of each input on the thread that counts it, any of them
// left out: several threads at once, each with its own input, so each must
// only read what it shares; of an input counted at its place, on the
// calling thread alone.
struct InputHearing {
  // Before its first block: its range and the size its blocks are cut at.
  std::function<void(InputCounts&, const RangeFacts&, std::int64_t blockBytes)> start;
  // Each of its blocks, in file order, when `asked` wants blocks.
  std::function<void(InputCounts&, const BlockRecord&)> block;
  // Or, when set, each block's row made on any of the threads that count
  // the input (several at once), and the rows in file order.
  std::function<void(const InputCounts&, const BlockRecord&, std::string& text)> row;
  std::function<void(InputCounts&, std::string_view text)> rows;
  std::size_t rowBytes = 0;  // about how long a row is
  // After each run: the bytes of its range counted so far.
  std::function<void(InputCounts&, std::int64_t bytesDone)> progress;
  // Once it is counted or failed, and once it is listed as a failure.
  CountsPreparer prepare;
};

// Counts every input the list gives as `asked` says (its range and sums;
// its name is each input's): never more threads at a time than usable
// processors, never more than a few results per processor held back.
// Small files are counted one to a thread, a larger one on all of them,
// standard input on this thread at its place, and the input of a list
// that holds one at most on every thread; a file found in a tree is
// opened only while it is still a regular file. Each input that was listed is prepared (when `hearing`
// says how) before the sink hears of it. Returns false when the sink
// stopped it.
bool countEachInOrder(FileList& list, const SourceRequest& asked, const CountsSink& sink,
                      const InputHearing& hearing = {});

}  // namespace script
