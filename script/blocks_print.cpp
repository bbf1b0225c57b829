// Block rows: offsets exact, figures to be read back exactly.
#include "script/blocks_print.h"

#include <charconv>
#include <cstddef>
#include <optional>

#include "script/csv.h"
#include "script/json_form.h"
#include "script/name_forms.h"
#include "script/shortest_texts.h"

namespace script {
namespace {

constexpr std::string_view kCsvHeader =
    "offset,length,entropy,chi_square_probability_percent,min_entropy,min_entropy_bits,min_entropy_markov,kind\n";
// About how long a CSV row is: 119 bytes in 256-byte blocks of random
// bytes, and a name of a few dozen.
constexpr std::size_t kCsvRowBytes = 128;
constexpr std::size_t kNameBytes = 32;

// The five figures' texts, remembered apart on each thread that makes rows,
// so that the entropy's many values never push out the others' few: the
// chi-square probability and the bits' estimate take about a hundred
// values in blocks of 256 random bytes, the bytes' estimate a few.
struct FigureTexts {
  ShortestTexts<8> entropy;
  ShortestTexts<8> probability;
  ShortestTexts<6> mostCommon;
  ShortestTexts<8> bitMostCommon;
  ShortestTexts<8> markov;
};
thread_local FigureTexts figureTexts;

}  // namespace

std::string BlockPrinter::begin() const {
  if (format_ == BlockFormat::csv) return (named_ ? "file," : "") + std::string(kCsvHeader);
  return named_ ? "" : "[";
}

void BlockPrinter::addRow(std::string& text, std::string_view name, const BlockRecord& block, bool first) const {
  if (format_ == BlockFormat::csv) {
    if (named_) text.append(csvField(name)).append(",");
    // The fields made in place and added at once, as small blocks give
    // millions of rows: seven numbers of 24 characters at most, each
    // followed by a comma.
    constexpr std::ptrdiff_t kFieldBytes = kShortestChars + 1;
    char row[7 * kFieldBytes];
    char* at = row;
    const auto addInteger = [&](std::int64_t value) {
      at = std::to_chars(at, at + kFieldBytes - 1, value).ptr;
      *at++ = ',';
    };
    const auto add = [&](auto& texts, double value) {
      at = texts.write(at, value);
      *at++ = ',';
    };
    const auto addEstimate = [&](auto& texts, const std::optional<double>& estimate) {
      if (estimate) {
        add(texts, *estimate);
      } else {
        *at++ = ',';
      }
    };
    FigureTexts& texts = figureTexts;
    addInteger(block.offset);
    addInteger(block.length);
    add(texts.entropy, block.entropyBits);
    add(texts.probability, block.chiSquareProbabilityPercent);
    addEstimate(texts.mostCommon, block.minEntropyBytes);
    addEstimate(texts.bitMostCommon, block.minEntropyBits);
    addEstimate(texts.markov, block.minEntropyMarkov);
    text.append(row, at);
    text.append(kindName(block.kind)).push_back('\n');
    return;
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
  const std::string row = jsonText(object);
  if (named_) {
    text.append(row).push_back('\n');
    return;
  }
  text.append(first ? "\n" : ",\n").append(row);
}

std::size_t BlockPrinter::rowBytes() const { return kCsvRowBytes + (named_ ? kNameBytes : 0); }

std::string BlockPrinter::end() const { return format_ == BlockFormat::csv || named_ ? "" : "\n]\n"; }

}  // namespace script
