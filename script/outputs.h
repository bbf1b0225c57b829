// Each output of the script front: the request's source counted and its
// printer's text written to standard output, nothing else mixed in.
#pragma once

#include "script/facts.h"
#include "script/request.h"

namespace script {

// --csv: the counts table. 0, or the exit code of the failure reported
// (script/source.h; 160 standard output not written).
int writeCountsTable(const CommandRequest& request, const ProgramFacts& facts);

// --stats, --json: the figures as text, a CSV row or a JSON object.
int writeStatistics(const CommandRequest& request);

// --blocks: a row per block, written as the count goes.
int writeBlocks(const CommandRequest& request);

}  // namespace script
