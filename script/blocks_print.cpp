// Block rows: offsets exact, figures to be read back exactly.
#include "script/blocks_print.h"

#include <nlohmann/json.hpp>

#include "script/csv.h"

namespace script {

// Turns blocks into text piece by piece: begin() once, row() for each block in file order, then
// end() once. A printer serves one output, since row() remembers whether an element came before.
std::string BlockPrinter::begin() const {
  return format_ == BlockFormat::csv ? "offset,length,entropy,chi_square_probability_percent\n" : "[";
}

std::string BlockPrinter::row(const BlockRecord& block) {
  if (format_ == BlockFormat::csv) {
    return std::to_string(block.offset) + "," + std::to_string(block.length) + "," + csvNumber(block.entropyBits) +
           "," + csvNumber(block.chiSquareProbabilityPercent) + "\n";
  }
  const nlohmann::ordered_json object = {{"offset", block.offset},
                                         {"length", block.length},
                                         {"entropy", block.entropyBits},
                                         {"chi_square_probability_percent", block.chiSquareProbabilityPercent}};
  // The comma leads each later element, because row() cannot know which block is last; with no
  // blocks the array is still valid JSON, "[\n]\n".
  std::string text = first_ ? "\n" : ",\n";
  first_ = false;
  return text + object.dump();
}

std::string BlockPrinter::end() const { return format_ == BlockFormat::csv ? "" : "\n]\n"; }

}  // namespace script
