// The logarithm of our own against the host's extended-precision log2l,
// whose extra bits make it a reference for the double one.
#include "count/binary_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// How far `ours` lies from `reference`, in units of the last place of a double there.
double unitsOff(double ours, long double reference) {
  const double rounded = static_cast<double>(reference);
  const double unit = std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded);
  return static_cast<double>(std::fabs(static_cast<long double>(ours) - reference)) / unit;
}

TEST(BinaryLog, PowersOfTwoAndOneAreExact) {
  const std::pair<double, double> cases[] = {
      {1, 0}, {2, 1}, {0.5, -1}, {8, 3}, {0x1p-1074, -1074}, {0x1p-1022, -1022}, {0x1p1023, 1023}};
  for (const auto& [x, log] : cases) EXPECT_EQ(count::binaryLog(x), log) << x;
}

TEST(BinaryLog, WithinHalfAUnitOfTheExtendedLog) {
  // The reference's own error is a few thousandths of a unit.
  constexpr double kBound = 0.5 + 1.0 / 64;
  double worst = 0;
  const auto check = [&](double x) {
    const double off = unitsOff(count::binaryLog(x), log2l(static_cast<long double>(x)));
    if (off > worst) worst = off;
    EXPECT_LE(off, kBound) << std::hexfloat << x;
  };
  // Fractions of a count as the figures take them, both ways up.
  for (const std::int64_t total : {255, 4096, 1000000})
    for (std::int64_t count = 1; count <= total; count += total / 4000 + 1) {
      check(static_cast<double>(count) / static_cast<double>(total));
      check(static_cast<double>(total) / static_cast<double>(count));
    }
  // Next to 1 from both sides, where the result is all low digits.
  for (int k = 1; k < 53; ++k) {
    check(1 + std::ldexp(1.0, -k));
    check(1 - std::ldexp(1.0, -k - 1));
  }
  // Doubles spread over (0, 1], subnormals among them.
  std::uint64_t state = 88172645463325252u;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    check(std::ldexp(static_cast<double>(state >> 11) + 1, -53 - static_cast<int>(state % 1000)));
  }
  EXPECT_GT(worst, 0.25);  // the checks reached results that are not exact
}

}  // namespace
