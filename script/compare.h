// Two inputs side by side (--compare A B): how far apart their byte
// distributions are, over the whole range or block by block.
#pragma once

#include "script/facts.h"
#include "script/request.h"

namespace script {

// Counts the range of request.files[0] (A) and of request.files[1] (B)
// and writes their comparison in the request's format: the distance, the
// divergence of A from B, each one's entropy and the 16 values whose
// share changed most; with --blocks, the distance of each block of A from
// B's at the same offset, as the rows come. A failure to count either is
// reported on standard error and its exit code returned (script/source.h);
// 160 when standard output could not be written.
int compareInputs(const CommandRequest& request, const ProgramFacts& facts);

}  // namespace script
