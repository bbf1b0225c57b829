// The sum over a request's files as --total writes it and --merge adds
// it: the counts and in-order sums of every file counted, and how many
// were counted and failed; and its 128-bit sums as decimal digits.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "script/source.h"

namespace script {

struct Totals {
  Counted sum;              // its range: the request's offset, every file's length
  std::int64_t files = 0;   // counted
  std::int64_t failed = 0;  // listed, not counted
};

// One file's result added; each file's pairs and groups stay within it.
void addCounted(Totals& totals, const Counted& counted);
// Another total added, as of more files.
void addTotals(Totals& totals, const Totals& more);

std::string decimalOf(count::WideSum value);

// Digits alone, within the range of `Number` (std::int64_t, count::WideSum);
// none otherwise. Here, so that a merge of many totals reads each count inline.
template <typename Number>
std::optional<Number> valueOfDigits(std::string_view digits) {
  // So many digits never pass the range: only those after them are
  // checked (every one, for a type numeric_limits does not know).
  constexpr std::size_t kUnchecked = std::numeric_limits<Number>::digits10;
  if (digits.empty()) return std::nullopt;
  Number value = 0;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    const auto digit = static_cast<unsigned char>(digits[at] - '0');
    if (digit > 9) return std::nullopt;
    if (at < kUnchecked) {
      value = value * 10 + digit;
    } else if (__builtin_mul_overflow(value, Number{10}, &value) ||
               __builtin_add_overflow(value, Number{digit}, &value)) {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace script
