// The counts as CSV for scripts: one row per byte value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/facts.h"
#include "script/results.h"

namespace script {

// The text as one CSV field: quoted, with its quotes doubled, when it
// holds a comma, a quote, a carriage return or a line feed.
std::string csvField(std::string_view text);

// A figure as scripts read it back exactly: the shortest text that parses
// to the same double; an empty field when there is none.
std::string csvNumber(const std::optional<double>& value);

// "code,name,count" and then one row per byte value in code order, each
// line ended by a line feed, each name as `facts` has it; counts exact.
// `withFraction`: a fourth column "fraction", the count over all counted
// bytes (empty when none were).
std::string csvTable(const ByteCounts& counts, const ProgramFacts& facts, bool withFraction = false);
std::string csvTable(const std::int64_t counts[256], const ProgramFacts& facts);

}  // namespace script
