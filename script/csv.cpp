// The CSV table of the counts.
#include "script/csv.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace script {

// Builds CSV tables of byte counts. The constructor of CsvRows makes the code and name text once,
// and add() reuses it for each table, appending the counts and, when asked, their fractions. Both
// csvTable forms end in that same path, so one table and many have identical rows.
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string csvNumber(const std::optional<double>& value) {
  if (!value) return "";
  // The shortest form of a double takes at most 24 characters, so 32 always suffice.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
  return std::string(text, end);
}

std::string csvTable(const ByteCounts& counts, const ProgramFacts& facts, bool withFraction) {
  const CsvRows rows(facts, withFraction);
  std::string table(rows.header());
  rows.add(table, "", counts);
  return table;
}

std::string csvTable(const std::int64_t counts[256], const ProgramFacts& facts) {
  ByteCounts table;
  std::copy(counts, counts + 256, table.begin());
  return csvTable(table, facts);
}

CsvRows::CsvRows(const ProgramFacts& facts, bool withFraction) : withFraction_(withFraction) {
  for (std::size_t code = 0; code < 256; ++code) {
    codeAndName_[code] = std::to_string(code) + "," + csvField(facts.names[code]) + ",";
  }
}

std::string_view CsvRows::header() const { return withFraction_ ? "code,name,count,fraction\n" : "code,name,count\n"; }

void CsvRows::add(std::string& text, std::string_view lead, const ByteCounts& counts) const {
  std::int64_t total = 0;
  for (const std::int64_t n : counts) total += n;
  std::size_t length = 0;
  // An upper estimate for one row: a count takes at most 20 characters and the line feed one,
  // hence 21; a fraction adds a comma and up to 24 more, within 48.
  for (const std::string& start : codeAndName_) length += lead.size() + start.size() + (withFraction_ ? 48 : 21);
  text.reserve(text.size() + length);
  char number[24];
  for (std::size_t code = 0; code < 256; ++code) {
    text.append(lead).append(codeAndName_[code]);
    text.append(number, std::to_chars(number, number + sizeof number, counts[code]).ptr);
    if (withFraction_) {
      std::optional<double> fraction;
      // With nothing counted the fraction stays unset and its field empty, avoiding 0/0; a count
      // of 1 in 4 gives 0.25.
      if (total > 0) fraction = static_cast<double>(counts[code]) / static_cast<double>(total);
      text.append(",").append(csvNumber(fraction));
    }
    text.append("\n");
  }
}

}  // namespace script
