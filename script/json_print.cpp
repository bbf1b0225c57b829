// The JSON object, through nlohmann-json: its strings escaped, its
// doubles written to be read back exactly.
#include "script/json_print.h"

#include <nlohmann/json.hpp>

#include "script/name_forms.h"

namespace script {
namespace {

// "file", and "file_base64" for a name that is no UTF-8.
void nameMembers(const std::string& name, nlohmann::ordered_json& object) {
  object["file"] = readableName(name);
  if (const std::optional<std::string> bytes = nameBytesInBase64(name)) object["file_base64"] = *bytes;
}

std::string dumped(const nlohmann::ordered_json& object) {
  // Invalid UTF-8 in a file name is replaced, never a throw.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

nlohmann::ordered_json orNull(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

}  // namespace

std::string statisticsJson(const RangeFacts& range, const Statistics& s, const ByteCounts& counts, bool total) {
  nlohmann::ordered_json fractions = nlohmann::ordered_json::array();
  for (const std::int64_t n : counts) {
    fractions.push_back(s.bytes > 0 ? nlohmann::ordered_json(static_cast<double>(n) / static_cast<double>(s.bytes))
                                    : nlohmann::ordered_json());
  }
  nlohmann::ordered_json object;
  if (total) {
    object["file"] = nullptr;
  } else {
    nameMembers(range.name, object);
  }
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
  nameMembers(failure.name, object);
  object["error"] = failure.reason;
  object["exit"] = failure.exitCode;
  return dumped(object);
}

}  // namespace script
