// The byte pairs of a range as text for a person, as CSV rows and as one
// JSON object.
#pragma once

#include <string>
#include <string_view>

#include "script/source.h"

namespace script {

// The pairs counted, or an empty table when none were asked for.
const count::PairTable& pairsOf(const Counted& counted);

// The file, the range and the figures, one a line, each with what random
// bytes would give.
std::string pairsText(const Counted& counted);

// "first,second,count" of each pair that occurs, in code order, each row
// led by `lead` (a CSV field and its comma, or nothing), added to `text`.
void addPairRows(std::string& text, std::string_view lead, const count::PairTable& pairs);

// {"file", "offset", "length", "size", "past_end", "pairs",
// "conditional_entropy", "serial_test", "serial_test_degrees_of_freedom",
// "serial_test_probability_percent" (null when there are no pairs),
// "counts": [first, second, count] of each pair that occurs} and a line
// feed; for the `total` of several files, "file" is null.
std::string pairsJson(const Counted& counted, bool total);

}  // namespace script
