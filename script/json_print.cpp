// The JSON object, through nlohmann-json: its strings escaped, its
// doubles written to be read back exactly.
#include "script/json_print.h"

#include "script/json_form.h"

namespace script {
namespace {

// Builds one ordered object for a counted range, a total or a failed file, and hands it to one
// shared step that makes it a line ended by a line feed. Nothing is kept between calls, so
// printers on several threads can use it at once.
std::string dumped(const nlohmann::ordered_json& object) { return jsonText(object) + "\n"; }

}  // namespace

std::string statisticsJson(const RangeFacts& range, const Statistics& s, const ByteCounts& counts, bool total) {
  nlohmann::ordered_json fractions = nlohmann::ordered_json::array();
  for (const std::int64_t n : counts) {
    // Without bytes the division would be 0 / 0, so each entry is null and the array keeps its
    // length. A count of 64 in 256 bytes gives 0.25.
    fractions.push_back(s.bytes > 0 ? nlohmann::ordered_json(static_cast<double>(n) / static_cast<double>(s.bytes))
                                    : nlohmann::ordered_json());
  }
  nlohmann::ordered_json object;
  if (total) {
    // Null, unlike any string, can't be mistaken for a file's name.
    object["file"] = nullptr;
  } else {
    object = namedObject(range.name);
  }
  // Merged in rather than assigned, which would drop the name members; new keys go after them in
  // the order listed here.
  object.update(nlohmann::ordered_json{
      {"offset", range.offset},
      {"length", range.length},
      {"size", range.size ? nlohmann::ordered_json(*range.size) : nlohmann::ordered_json()},
      {"past_end", range.pastEnd},
      {"entropy", orNull(s.entropyBits)},
      {"compression_percent", orNull(s.compressionPercent)},
      {"chi_square", orNull(s.chiSquare)},
      {"chi_square_probability_percent", orNull(s.chiSquareProbabilityPercent)},
      {"mean", orNull(s.mean)},
      {"monte_carlo_pi", orNull(s.monteCarloPi)},
      {"monte_carlo_error_percent", orNull(s.monteCarloErrorPercent)},
      {"serial_correlation", orNull(s.serialCorrelation)},
      {"min_entropy", orNull(s.minEntropyBytes)},
      {"min_entropy_bits", orNull(s.minEntropyBits)},
      {"min_entropy_markov", orNull(s.minEntropyMarkov)},
      {"kind", kindName(s.kind)},
      {"counts", counts},
      {"fractions", fractions},
  });
  return dumped(object);
}

std::string failureJson(const SourceFailure& failure) {
  nlohmann::ordered_json object;
  object = namedObject(failure.name);
  object["error"] = failure.reason;
  object["exit"] = failure.exitCode;
  return dumped(object);
}

}  // namespace script
