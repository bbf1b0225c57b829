// Where the entropy along a file rises and falls: the blocks at which it
// crosses a high and a low threshold, each edge once (hysteresis).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/results.h"

namespace script {

struct EdgeThresholds {
  double high;  // bits per byte: rising at or above it
  double low;   // falling at or below it
};

// What follows blocks of `blockBytes` bytes: HIGH = 8 (1 - 23 / B) - 0.4
// bits, below what random blocks of that size reach; LOW = HIGH - 0.56.
EdgeThresholds defaultEdgeThresholds(std::int64_t blockBytes);

// "HIGH,LOW" in bits per byte, 0 <= LOW <= HIGH <= 8; none when it is not.
std::optional<EdgeThresholds> edgeThresholdsOf(std::string_view text);

enum class EdgeDirection { rising, falling };

struct Edge {
  std::int64_t offset;
  EdgeDirection direction;
  double entropyBits;
  Kind kind;  // of the block it is at
};

// Hears the blocks in file order and tells an edge at the first block at
// or above HIGH, at the first at or below LOW, and after one of them only
// at the other: rising only at the start or after falling, and the other
// way round.
class EdgeFinder {
 public:
  explicit EdgeFinder(EdgeThresholds thresholds) : thresholds_(thresholds) {}
  std::optional<Edge> next(const BlockRecord& block);

 private:
  EdgeThresholds thresholds_;
  std::optional<EdgeDirection> last_;
};

// The rows of --blocks --edges: CSV "offset,edge,entropy,kind" or the
// elements of one JSON array, as BlockPrinter writes blocks.
class EdgePrinter {
 public:
  explicit EdgePrinter(bool json) : json_(json) {}
  std::string begin() const;
  std::string row(const Edge& edge);
  std::string end() const;

 private:
  bool json_;
  bool first_ = true;
};

}  // namespace script
