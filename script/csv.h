// The counts as CSV for scripts: one row per byte value.
#pragma once

#include <array>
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

// The same table's rows, for many tables: each value's code and name made
// into text once.
class CsvRows {
 public:
  CsvRows(const ProgramFacts& facts, bool withFraction);
  // The header: "code,name,count" (",fraction"), and a line feed.
  std::string_view header() const;
  // Every row of the table of `counts`, each led by `lead` (a CSV field
  // and its comma, or nothing), added to `text`.
  void add(std::string& text, std::string_view lead, const ByteCounts& counts) const;

 private:
  bool withFraction_;
  std::array<std::string, 256> codeAndName_;  // "code,name,"
};

}  // namespace script
