// --merge: totals that --total wrote, on several machines or of several
// shards of a list, added into the total one run over all their files
// would have written.
#pragma once

#include "script/facts.h"
#include "script/request.h"

namespace script {

// Adds the totals in the request's files ("-": standard input), all of
// one form (the counts table, the statistics row or the JSON object,
// several to a file), and writes their sum in that form, figures made
// anew from the sums; the JSON records of files that failed are passed
// on first, in order. Returns the exit code of the first such record (0
// when none); 1 for an input that holds no total of the form, 2 or 3 for
// an input that cannot be opened, 154 for one that cannot be read, 160
// when standard output cannot be written.
int mergeTotals(const CommandRequest& request, const ProgramFacts& facts);

}  // namespace script
