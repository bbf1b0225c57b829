// --total's printer: the sum over all files and nothing of each, in the
// forms --merge reads back (the counts table, the statistics row, the
// JSON object) and as text, each with the files counted and failed and
// the exact sums the figures are made of.
#pragma once

#include <memory>
#include <string>

#include "script/facts.h"
#include "script/printers.h"
#include "script/request.h"

namespace script {

// The total of `request` (--total, its action and format).
std::unique_ptr<ResultPrinter> totalPrinterFor(const CommandRequest& request, const ProgramFacts& facts);

// The first line of the statistics row of a total, as --stats --csv
// --total writes it, without its line feed.
std::string statisticsTotalCsvHeader();

}  // namespace script
