// Block rows: offsets exact, figures to be read back exactly.
#include "script/blocks_print.h"

#include <nlohmann/json.hpp>

#include "script/csv.h"

namespace script {
namespace {

// An undefined figure (a block of one byte has no most common value) as null.
nlohmann::ordered_json orNull(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

}  // namespace

std::string BlockPrinter::begin() const {
  return format_ == BlockFormat::csv ? "offset,length,entropy,chi_square_probability_percent,min_entropy,"
                                       "min_entropy_bits,min_entropy_markov,kind\n"
                                     : "[";
}

std::string BlockPrinter::row(const BlockRecord& block) {
  if (format_ == BlockFormat::csv) {
    return std::to_string(block.offset) + "," + std::to_string(block.length) + "," + csvNumber(block.entropyBits) +
           "," + csvNumber(block.chiSquareProbabilityPercent) + "," + csvNumber(block.minEntropyBytes) + "," +
           csvNumber(block.minEntropyBits) + "," + csvNumber(block.minEntropyMarkov) + "," +
           std::string(kindName(block.kind)) + "\n";
  }
  const nlohmann::ordered_json object = {{"offset", block.offset},
                                         {"length", block.length},
                                         {"entropy", block.entropyBits},
                                         {"chi_square_probability_percent", block.chiSquareProbabilityPercent},
                                         {"min_entropy", orNull(block.minEntropyBytes)},
                                         {"min_entropy_bits", orNull(block.minEntropyBits)},
                                         {"min_entropy_markov", orNull(block.minEntropyMarkov)},
                                         {"kind", kindName(block.kind)}};
  std::string text = first_ ? "\n" : ",\n";
  first_ = false;
  return text + object.dump();
}

std::string BlockPrinter::end() const { return format_ == BlockFormat::csv ? "" : "\n]\n"; }

}  // namespace script
