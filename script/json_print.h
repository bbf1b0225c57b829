// The statistics and counts of a range as one JSON object.
#pragma once

#include <string>

#include "script/results.h"
#include "script/source.h"

namespace script {

// {"file", "offset", "length", "size" (null for a stream), "past_end",
// the figures (null when undefined), "counts": 256 numbers, "fractions":
// 256 numbers (null when nothing was counted)} and a line feed. "file" is
// the name with each byte that is no UTF-8 as U+FFFD, and then only, the
// exact name follows as "file_base64"; for the `total` of several files,
// "file" is null.
std::string statisticsJson(const RangeFacts& range, const Statistics& statistics, const ByteCounts& counts,
                           bool total = false);

}  // namespace script

namespace script {

// {"file", "error", "exit"} and a line feed: a file that could not be
// counted, "file" as above (with "file_base64" when it needs it).
std::string failureJson(const SourceFailure& failure);

}  // namespace script
