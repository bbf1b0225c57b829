// What the printers take: plain values of one counted range, the same for
// every output (CSV, statistics, JSON, blocks, pictures) and for any number
// of files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "count/byte_classes.h"
#include "script/kinds.h"

namespace script {

using ByteCounts = std::array<std::int64_t, 256>;

// The range that was counted, as the user asked for it and as it came out.
struct RangeFacts {
  std::string name;                  // the host path as given, or "-"
  std::int64_t offset = 0;           // where the range starts in the input
  std::int64_t length = 0;           // bytes counted
  std::optional<std::int64_t> size;  // the input's size, when it has one
  bool pastEnd = false;              // the offset lies at or past the input's end: an empty range
};

// The six figures of the bytes of a range; a figure the bytes leave
// undefined (no bytes; the correlation of bytes of one value) is empty.
struct Statistics {
  std::int64_t bytes = 0;
  std::optional<double> entropyBits;                  // per byte, 0 to 8
  std::optional<double> compressionPercent;           // what an optimal coding would save
  std::optional<double> chiSquare;                    // over the 256 values, 255 degrees of freedom
  std::optional<double> chiSquareProbabilityPercent;  // that random bytes would exceed it
  std::optional<double> mean;                         // of the byte values
  std::optional<double> monteCarloPi;
  std::optional<double> monteCarloErrorPercent;
  std::optional<double> serialCorrelation;
  // Min-entropy (SP 800-90B): the most common value on bytes, in bits per
  // byte; on bits, and the Markov estimate on bits, in bits per bit.
  std::optional<double> minEntropyBytes;
  std::optional<double> minEntropyBits;
  std::optional<double> minEntropyMarkov;
  Kind kind = Kind::empty;
};

// One block of --blocks; offsets are the input's.
struct BlockRecord {
  std::int64_t offset;
  std::int64_t length;
  double entropyBits;
  double chiSquareProbabilityPercent;
  std::optional<double> minEntropyBytes;  // as in Statistics
  std::optional<double> minEntropyBits;
  std::optional<double> minEntropyMarkov;
  Kind kind;
  count::ClassCounts classes{};  // its bytes of each class
};

}  // namespace script
