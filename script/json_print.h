// The statistics and counts of a range as one JSON object.
#pragma once

#include <string>

#include "script/results.h"

namespace script {

// {"file", "offset", "length", "size" (null for a stream), "past_end",
// the figures (null when undefined), "counts": 256 numbers, "fractions":
// 256 numbers (null when nothing was counted)} and a line feed.
std::string statisticsJson(const RangeFacts& range, const Statistics& statistics, const ByteCounts& counts);

}  // namespace script
