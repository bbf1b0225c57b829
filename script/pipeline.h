// The one way from a request to its output: each input it names (one
// FILE, a list, trees, standard input) counted in order, each result made
// into text by the output's printer and written to standard output as it
// comes, and the total after them.
#pragma once

#include "script/printers.h"
#include "script/request.h"

namespace script {

// Counts the request's inputs and writes what `printer` makes of them. A
// request of one result (one FILE, not a tree nor --total) also shows the
// progress line on a terminal unless --no-progress, and draws the pictures
// of --plot and --map and the page of --report (each file made before the
// count; 160 when it cannot be made or written); a failure there ends the
// run. Of several, a file that
// cannot be counted is one line on standard error, nothing on standard
// output, and the others go on. 0 when every input was counted, else the
// first failure's exit code (script/source.h); 160, and nothing more
// counted, when standard output could not be written.
int printEachInput(const CommandRequest& request, const ResultPrinter& printer);

}  // namespace script
