// The statistics of a range as text for a person and as a CSV row.
#pragma once

#include <string>

#include "script/results.h"

namespace script {

// "Range:" and the bytes counted from where, or that the offset lay at or
// past the end.
std::string rangeLine(const RangeFacts& range);

// One figure a line, each with what random bytes would give, and the
// range counted (saying so when it lay past the end).
std::string statisticsText(const RangeFacts& range, const Statistics& statistics);

// The header line and the row of --stats --csv; an undefined figure is an
// empty field.
std::string statisticsCsvHeader();
std::string statisticsCsvRow(const RangeFacts& range, const Statistics& statistics);

}  // namespace script
