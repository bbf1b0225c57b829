// Counting many inputs in one process: small files side by side, one to a
// thread, a large one across every thread on the counting engine, and the
// results handed on in the order listed. Here and not in count/, since
// what it schedules is the opening and reading of host files.
#pragma once

#include <functional>
#include <string>

#include "script/file_list.h"
#include "script/source.h"

namespace script {

struct InputCounts {
  std::string name;       // as listed
  bool counted = false;   // false: nothing of it is to be shown as counted
  Counted result;         // counted: the range, its counts and sums
  SourceFailure failure;  // not counted: what its report says
  std::string prepared;   // what the preparer made of it, if there is one
};

// Hears of each input on the calling thread, in the order the list gives
// them; false stops the counting (the output could not be written).
using CountsSink = std::function<bool(const InputCounts&)>;

// Makes, on the thread that counted the input and right after, what the
// sink will want of it (its output, say) into `prepared`, which holds what
// it held for an earlier input: so the work is shared by every thread and
// its space kept. Called on several threads at once, each with its own
// input; it must only read what it shares.
using CountsPreparer = std::function<void(InputCounts&)>;

// Counts every input the list gives as `asked` says (its range and sums;
// its name is each input's): never more threads at a time than usable
// processors, never more than a few results per processor held back.
// Small files are counted one to a thread, a larger one on all of them,
// standard input on this thread at its place; a file found in a tree is
// opened only while it is still a regular file. Each input that was
// listed is prepared (when `prepare` is given) before the sink hears of
// it. Returns false when the sink stopped it.
bool countEachInOrder(FileList& list, const SourceRequest& asked, const CountsSink& sink,
                      const CountsPreparer& prepare = {});

}  // namespace script
