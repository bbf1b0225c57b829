// The CSV table of the counts.
#include "script/csv.h"

#include <algorithm>
#include <charconv>

namespace script {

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
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
  return std::string(text, end);
}

std::string csvTable(const ByteCounts& counts, const ProgramFacts& facts, bool withFraction) {
  std::int64_t total = 0;
  for (const std::int64_t n : counts) total += n;
  std::string table = withFraction ? "code,name,count,fraction\n" : "code,name,count\n";
  for (std::size_t code = 0; code < 256; ++code) {
    table.append(std::to_string(code)).append(",");
    table.append(csvField(facts.names[code])).append(",");
    table.append(std::to_string(counts[code]));
    if (withFraction) {
      std::optional<double> fraction;
      if (total > 0) fraction = static_cast<double>(counts[code]) / static_cast<double>(total);
      table.append(",").append(csvNumber(fraction));
    }
    table.append("\n");
  }
  return table;
}

std::string csvTable(const std::int64_t counts[256], const ProgramFacts& facts) {
  ByteCounts table;
  std::copy(counts, counts + 256, table.begin());
  return csvTable(table, facts);
}

}  // namespace script
