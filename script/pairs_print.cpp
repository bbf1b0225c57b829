// Each pair as its two codes and its count, in code order; the figures
// from the same table.
#include "script/pairs_print.h"

#include "script/csv.h"
#include "script/json_form.h"
#include "script/pair_figures.h"
#include "script/statistics_print.h"
#include "script/units.h"

namespace script {
namespace {}  // namespace

const count::PairTable& pairsOf(const Counted& counted) {
  static const count::PairTable none{};
  return counted.pairs ? *counted.pairs : none;
}

std::string pairsText(const Counted& counted) {
  const PairFigures f = pairFiguresOf(pairsOf(counted));
  std::string text = "File:                " + counted.range.name + "\n";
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
  for (std::size_t pair = 0; pair < count::kPairValues; ++pair) {
    if (pairs[pair] == 0) continue;
    text += lead;
    text += std::to_string(pair >> 8) + "," + std::to_string(pair & 0xFF) + "," + std::to_string(pairs[pair]) + "\n";
  }
}

std::string pairsJson(const Counted& counted, bool total) {
  const count::PairTable& pairs = pairsOf(counted);
  const PairFigures f = pairFiguresOf(pairs);
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t pair = 0; pair < count::kPairValues; ++pair) {
    if (pairs[pair] != 0) rows.push_back({pair >> 8, pair & 0xFF, pairs[pair]});
  }
  const RangeFacts& range = counted.range;
  nlohmann::ordered_json object = total ? nlohmann::ordered_json{{"file", nullptr}} : namedObject(range.name);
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
