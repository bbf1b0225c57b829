// Edges with hysteresis, and their rows.
#include "script/edges.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "script/csv.h"

namespace script {
namespace {

// Finds where block entropy crosses two thresholds and writes each crossing as a row. The
// thresholds come from the block size or from text; EdgeFinder remembers the last direction, and
// EdgePrinter whether a row was written, so each serves one run of blocks in file order.
constexpr double kThresholdGap = 0.56;

std::string_view directionName(EdgeDirection direction) {
  return direction == EdgeDirection::rising ? "rising" : "falling";
}

// A whole decimal number and nothing else.
std::optional<double> numberOf(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must end where the text does, so "7.5x" is refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

EdgeThresholds defaultEdgeThresholds(std::int64_t blockBytes) {
  const double high = highEntropyBits(blockBytes);
  return {high, high - kThresholdGap};
}

std::optional<EdgeThresholds> edgeThresholdsOf(std::string_view text) {
  // Split at the first comma: "7,6,5" leaves "6,5", which is then refused as a number.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> high = numberOf(text.substr(0, comma));
  const std::optional<double> low = numberOf(text.substr(comma + 1));
  if (!high || !low || *low < 0 || *low > *high || *high > 8) return std::nullopt;
  return EdgeThresholds{*high, *low};
}

// With thresholds 7 and 6, entropies 6.5, 7.2, 6.8, 7.5 and 5.9 give an edge only at 7.2 (rising)
// and 5.9 (falling). Nothing is remembered at first, so either direction can come first.
std::optional<Edge> EdgeFinder::next(const BlockRecord& block) {
  std::optional<EdgeDirection> crossed;
  if (block.entropyBits >= thresholds_.high && last_ != EdgeDirection::rising) crossed = EdgeDirection::rising;
  if (block.entropyBits <= thresholds_.low && last_ != EdgeDirection::falling) crossed = EdgeDirection::falling;
  if (!crossed) return std::nullopt;
  last_ = crossed;
  return Edge{block.offset, *crossed, block.entropyBits, block.kind};
}

std::string EdgePrinter::begin() const { return json_ ? "[" : "offset,edge,entropy,kind\n"; }

std::string EdgePrinter::row(const Edge& edge) {
  if (!json_) {
    return std::to_string(edge.offset) + "," + std::string(directionName(edge.direction)) + "," +
           csvNumber(edge.entropyBits) + "," + std::string(kindName(edge.kind)) + "\n";
  }
  const nlohmann::ordered_json object = {{"offset", edge.offset},
                                         {"edge", directionName(edge.direction)},
                                         {"entropy", edge.entropyBits},
                                         {"kind", kindName(edge.kind)}};
  std::string text = first_ ? "\n" : ",\n";
  // Changed only for JSON, where later rows need a comma before them.
  first_ = false;
  return text + object.dump();
}

std::string EdgePrinter::end() const { return json_ ? "\n]\n" : ""; }

}  // namespace script
