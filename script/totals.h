// The sum over a request's files as --total writes it and --merge adds
// it: the counts and in-order sums of every file counted, and how many
// were counted and failed; and its 128-bit sums as decimal digits.
#pragma once

#include <cstdint>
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
// Digits alone, within 128 bits; none otherwise.
std::optional<count::WideSum> wideSumOf(std::string_view digits);

}  // namespace script
