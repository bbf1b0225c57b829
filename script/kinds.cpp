// The rules, in the order the manual gives them.
#include "script/kinds.h"

namespace script {

// Picks a kind by a chain of tests where the first match wins, and gives each kind its output
// name. The order matters: the empty test shields the entropy threshold's division from zero
// bytes.
std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::empty: return "empty";
    case Kind::constant: return "constant";
    case Kind::sparse: return "sparse";
    case Kind::text: return "text";
    case Kind::randomLike: return "random-like";
    case Kind::compressed: return "compressed";
    case Kind::highEntropy: return "high-entropy";
    case Kind::binary: return "binary";
  }
  return "binary";
}

// For 1280 bytes: 8 * (1 - 23 / 1280) - 0.4, about 7.456 bits.
double highEntropyBits(std::int64_t bytes) { return 8 * (1 - 23.0 / static_cast<double>(bytes)) - 0.4; }

Kind kindOf(const KindFacts& facts) {
  if (facts.bytes == 0) return Kind::empty;
  if (facts.mostCommon == facts.bytes) return Kind::constant;
  // In integers, so the border is exact: 9 of 10 is sparse, 89 of 100 is not.
  if (10 * facts.mostCommon >= 9 * facts.bytes) return Kind::sparse;
  if (facts.onlyText) return Kind::text;
  if (facts.entropyBits < highEntropyBits(facts.bytes)) return Kind::binary;
  if (facts.bytes < kChiSquareReliableBytes) return Kind::highEntropy;
  const double p = facts.chiSquareProbabilityPercent;
  return p >= 1 && p <= 99 ? Kind::randomLike : Kind::compressed;
}

}  // namespace script
