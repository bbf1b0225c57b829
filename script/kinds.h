// What kind of data a block or a file looks like, from its counts, its
// entropy and its chi-square: one verdict by fixed rules.
#pragma once

#include <cstdint>
#include <string_view>

namespace script {

enum class Kind { empty, constant, sparse, text, randomLike, compressed, highEntropy, binary };

// The name the outputs write: "random-like", "high-entropy", ...
std::string_view kindName(Kind kind);

// The entropy at or above which `bytes` bytes count as high: 8 (1 - 23 /
// bytes) - 0.4 bits, as B random bytes average about 8 - 255 / (2 B ln 2).
double highEntropyBits(std::int64_t bytes);

// Below this many bytes the chi-square test is unreliable (expected
// counts under 5): random-like and compressed are one kind, high-entropy.
constexpr std::int64_t kChiSquareReliableBytes = 1280;

struct KindFacts {
  std::int64_t bytes;
  std::int64_t mostCommon;  // the count of the most common value
  bool onlyText;            // count/figures.h
  double entropyBits;
  double chiSquareProbabilityPercent;
};

// The first rule that holds: empty; constant (one value); sparse (one
// value at least 90 % of the bytes); text; random-like (high entropy,
// chi-square probability from 1 % to 99 %); compressed (high entropy,
// outside that band); binary.
Kind kindOf(const KindFacts& facts);

}  // namespace script
