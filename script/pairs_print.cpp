// Each pair as its two codes and its count, in code order; the figures
// from the same table.
#include "script/pairs_print.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "script/csv.h"
#include "script/json_form.h"
#include "script/messages.h"
#include "script/pair_figures.h"
#include "script/statistics_print.h"
#include "script/units.h"

namespace script {
namespace {

// Decimal digits of `n` by repeated division: 255 goes to 25, then 2, so 3; zero never enters the
// loop and still has its one digit.
std::size_t digitsOf(std::uint64_t n) {
  std::size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// "first,second,count" and its line feed.
std::size_t rowLength(std::size_t pair, std::int64_t count) {
  // The first byte is the high eight bits of the pair's index, the second the low eight: 0x4142
  // counted 7 times is "65,66,7" and a line feed, 2 + 2 + 1 + 3 = 8. A count must not be negative,
  // as no room is made for a sign.
  return digitsOf(pair >> 8) + digitsOf(pair & 0xFF) + digitsOf(static_cast<std::uint64_t>(count)) + 3;
}

}  // namespace

const count::PairTable& pairsOf(const Counted& counted) {
  // One zeroed table shared by every call, so the reference outlives the call; otherwise it is
  // only good while the table of `counted` lives.
  static const count::PairTable none{};
  return counted.pairs ? *counted.pairs : none;
}

std::string pairsText(const Counted& counted) {
  // With no table the figures are those of 65536 zero counts.
  const PairFigures f = pairFiguresOf(pairsOf(counted));
  std::string text = "File:                " + shownAsTyped(counted.range.name) + "\n";  // as standard error shows it
  text += rangeLine(counted.range);
  text += "Pairs:               " + std::to_string(f.pairs) + " of neighbouring bytes, " + std::to_string(f.distinct) +
          " of the 65536 kinds occur\n";
  text += "Conditional entropy: " + fixedOrUndefined(f.conditionalEntropyBits, 6) +
          " bits per byte once the byte before is known (random: close to 8)\n";
  text += "Serial test:         " + fixedOrUndefined(f.serialTest, 2) + ", " + std::to_string(kSerialTestFreedom) +
          " degrees of freedom (random: near " + std::to_string(kSerialTestFreedom) + ")\n";
  text += "Serial test exceeded: by random bytes " + fixedOrUndefined(f.serialTestProbabilityPercent, 2) +
          " % of the time (random: mostly 10 % to 90 %; near 0 % or 100 % is suspect)\n";
  return text;
}

void addPairRows(std::string& text, std::string_view lead, const count::PairTable& pairs) {
  // Sized first and written in place: a result's 65,536 rows are the
  // most of its time, and its text waits in memory for its turn.
  std::size_t length = 0;
  // This pass must skip the same pairs and measure the same fields as the writing pass below, or
  // the rows would not end where the text does.
  for (std::size_t pair = 0; pair < count::kPairValues; ++pair) {
    if (pairs[pair] != 0) length += lead.size() + rowLength(pair, pairs[pair]);
  }
  const std::size_t start = text.size();
  text.resize(start + length);
  // Taken after the resize, which may move the text; `start` is an index for that reason.
  char* at = text.data() + start;
  char* const end = text.data() + text.size();
  for (std::size_t pair = 0; pair < count::kPairValues; ++pair) {
    if (pairs[pair] == 0) continue;
    at = std::copy(lead.begin(), lead.end(), at);
    // The result's error code is not looked at, since the measured length leaves room for each
    // number; no terminating null is written, so the comma goes right at `ptr`.
    at = std::to_chars(at, end, pair >> 8).ptr;
    *at++ = ',';
    at = std::to_chars(at, end, pair & 0xFF).ptr;
    *at++ = ',';
    at = std::to_chars(at, end, pairs[pair]).ptr;
    *at++ = '\n';
  }
}

std::string pairsJson(const Counted& counted, bool total) {
  const count::PairTable& pairs = pairsOf(counted);
  const PairFigures f = pairFiguresOf(pairs);
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t pair = 0; pair < count::kPairValues; ++pair) {
    // Three numbers in braces make a JSON array, not an object.
    if (pairs[pair] != 0) rows.push_back({pair >> 8, pair & 0xFF, pairs[pair]});
  }
  const RangeFacts& range = counted.range;
  nlohmann::ordered_json object = total ? nlohmann::ordered_json{{"file", nullptr}} : namedObject(range.name);
  // The keys are added after "file" in the order written here, as an ordered object keeps it; a
  // range without a size gets null.
  object.update(nlohmann::ordered_json{
      {"offset", range.offset},
      {"length", range.length},
      {"size", range.size ? nlohmann::ordered_json(*range.size) : nlohmann::ordered_json()},
      {"past_end", range.pastEnd},
      {"pairs", f.pairs},
      {"conditional_entropy", orNull(f.conditionalEntropyBits)},
      {"serial_test", orNull(f.serialTest)},
      {"serial_test_degrees_of_freedom", kSerialTestFreedom},
      {"serial_test_probability_percent", orNull(f.serialTestProbabilityPercent)},
      {"counts", rows},
  });
  return jsonText(object) + "\n";
}

}  // namespace script
