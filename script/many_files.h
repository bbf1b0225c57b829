// The results of several FILEs, or of whole trees, in one run: each named
// by its file, in the order listed, and the total over all of them.
#pragma once

#include "script/facts.h"
#include "script/request.h"

namespace script {

// --csv: "file," and the counts table's header, then each file's table
// rows, each led by its name as a CSV field; with --total, the sum's rows
// led by an empty field, or with --total alone only the sum, as the
// counts table of one FILE.
int writeCountsTablesOfEach(const CommandRequest& request, const ProgramFacts& facts);

// --stats and --json: each file's figures as text (one block each, a blank
// line between), as a CSV row under one header, or as one JSON object a
// line; with --total, the figures of the sum last (the file field empty,
// "file": null).
int writeStatisticsOfEach(const CommandRequest& request);

// Both: a file that cannot be counted is one line on standard error and
// nothing on standard output, and the others go on. 0 when every file was
// counted, else the first failure's exit code; 160, and nothing more
// counted, when standard output could not be written.

}  // namespace script
