// Block rows: offsets exact, figures to be read back exactly.
#include "script/blocks_print.h"

#include "script/csv.h"
#include "script/json_form.h"
#include "script/name_forms.h"

namespace script {
namespace {

constexpr std::string_view kCsvHeader =
    "offset,length,entropy,chi_square_probability_percent,min_entropy,min_entropy_bits,min_entropy_markov,kind\n";

}  // namespace

std::string BlockPrinter::begin() const {
  if (format_ == BlockFormat::csv) return (named_ ? "file," : "") + std::string(kCsvHeader);
  return named_ ? "" : "[";
}

std::string BlockPrinter::row(std::string_view name, const BlockRecord& block, bool first) const {
  if (format_ == BlockFormat::csv) {
    return (named_ ? csvField(name) + "," : "") + std::to_string(block.offset) + "," + std::to_string(block.length) +
           "," + csvNumber(block.entropyBits) + "," + csvNumber(block.chiSquareProbabilityPercent) + "," +
           csvNumber(block.minEntropyBytes) + "," + csvNumber(block.minEntropyBits) + "," +
           csvNumber(block.minEntropyMarkov) + "," + std::string(kindName(block.kind)) + "\n";
  }
  nlohmann::ordered_json object = named_ ? namedObject(name) : nlohmann::ordered_json::object();
  object.update(nlohmann::ordered_json{{"offset", block.offset},
                                       {"length", block.length},
                                       {"entropy", block.entropyBits},
                                       {"chi_square_probability_percent", block.chiSquareProbabilityPercent},
                                       {"min_entropy", orNull(block.minEntropyBytes)},
                                       {"min_entropy_bits", orNull(block.minEntropyBits)},
                                       {"min_entropy_markov", orNull(block.minEntropyMarkov)},
                                       {"kind", kindName(block.kind)}});
  // Invalid UTF-8 in a file name is replaced, never a throw.
  const std::string text = jsonText(object);
  if (named_) return text + "\n";
  return (first ? "\n" : ",\n") + text;
}

std::string BlockPrinter::end() const { return format_ == BlockFormat::csv || named_ ? "" : "\n]\n"; }

}  // namespace script
