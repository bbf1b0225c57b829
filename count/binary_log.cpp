// log2(x) = e + log2(c) + log2(1 + r), x = m * 2^e, c the nearest of 129
// points 1 + j / 128 to m, r = (m - c) / c: log2(c) from a table made once
// in double-double arithmetic, log2(1 + r) from its series. Each part is
// carried to about 60 bits, so that only the last rounding is seen, and
// the point nearest 1 is 1 itself, so that x near 1 keeps every digit.
#include "count/binary_log.h"

#include <array>
#include <bit>
#include <cstdint>

namespace count {
namespace {

// hi + lo, lo below half a unit of hi's last place.
struct Wide {
  double hi;
  double lo;
};

// The exact sum, for |a| >= |b|.
Wide quickSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

Wide exactSum(double a, double b) {
  const double s = a + b;
  const double bPart = s - a;
  return {s, (a - (s - bPart)) + (b - bPart)};
}

// Dekker's product: a and b split into halves of 26 bits, whose products are exact.
Wide exactProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double aBig = kSplitter * a;
  const double aHigh = aBig - (aBig - a);
  const double aLow = a - aHigh;
  const double bBig = kSplitter * b;
  const double bHigh = bBig - (bBig - b);
  const double bLow = b - bHigh;
  const double p = a * b;
  return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

Wide plus(Wide a, Wide b) {
  Wide s = exactSum(a.hi, b.hi);
  const Wide t = exactSum(a.lo, b.lo);
  s = quickSum(s.hi, s.lo + t.hi);
  return quickSum(s.hi, s.lo + t.lo);
}

Wide times(Wide a, Wide b) {
  const Wide p = exactProduct(a.hi, b.hi);
  return quickSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Wide over(Wide a, Wide b) {
  const double first = a.hi / b.hi;
  const Wide rest = plus(a, times(b, {-first, 0}));
  const double second = rest.hi / b.hi;
  const Wide last = plus(rest, times(b, {-second, 0}));
  return plus(quickSum(first, second), {last.hi / b.hi, 0});
}

// ln(c) for c in [1, 2], as 2 atanh(s), s = (c - 1) / (c + 1) <= 1/3:
// 2 s (1 + s^2 / 3 + s^4 / 5 + ...), whose 40th term is below 2^-110.
Wide wideLn(double c) {
  const Wide s = over({c - 1, 0}, {c + 1, 0});
  const Wide square = times(s, s);
  constexpr int kTerms = 40;
  Wide sum = over({1, 0}, {2 * kTerms + 1, 0});
  for (int k = kTerms - 1; k >= 0; --k) sum = plus(times(sum, square), over({1, 0}, {2.0 * k + 1, 0}));
  return times(times(sum, s), {2, 0});
}

constexpr int kSteps = 128;

struct Tables {
  Wide log2e;                                // 1 / ln 2
  std::array<Wide, kSteps + 1> log2OfPoint;  // log2(1 + j / 128)
  std::array<Wide, kSteps + 1> inverse;      // 1 / (1 + j / 128), so that r takes no division
};

Tables madeTables() {
  Tables t;
  const Wide ln2 = wideLn(2);
  t.log2e = over({1, 0}, ln2);
  for (int j = 0; j <= kSteps; ++j) {
    const double point = 1 + j / double{kSteps};
    t.log2OfPoint[j] = over(wideLn(point), ln2);
    t.inverse[j] = over({1, 0}, {point, 0});
  }
  return t;
}

const Tables& tables() {
  static const Tables made = madeTables();
  return made;
}

constexpr int kFractionBits = 52;
constexpr std::uint64_t kFraction = (std::uint64_t{1} << kFractionBits) - 1;
constexpr std::uint64_t kOneExponent = std::uint64_t{1023} << kFractionBits;

}  // namespace

double binaryLog(double x) {
  const Tables& t = tables();
  int exponent = 0;
  if (x < 0x1p-1022) {  // subnormal: scaled into the normal range first
    x *= 0x1p64;
    exponent = -64;
  }
  const auto bits = std::bit_cast<std::uint64_t>(x);
  exponent += static_cast<int>(bits >> kFractionBits) - 1023;
  double m = std::bit_cast<double>((bits & kFraction) | kOneExponent);  // [1, 2)
  int point = static_cast<int>(((bits & kFraction) >> (kFractionBits - 8)) + 1) >> 1;
  if (point == kSteps) {  // nearest to 2: m / 2 is nearest to 1
    m /= 2;
    ++exponent;
    point = 0;
  }
  const double d = m - (1 + point / double{kSteps});  // exact: within a factor of 2
  const Wide inverse = t.inverse[point];
  const Wide product = exactProduct(d, inverse.hi);
  const double r = product.hi;
  const double rLow = product.lo + d * inverse.lo;
  // ln(1 + r) = r + r^2 (-1/2 + r/3 - r^2/4 + ...), |r| <= 2^-8: eight
  // terms of the bracket leave out less than 2^-64 of r. Summed in pairs
  // (Estrin's scheme), so that its multiplies need not wait on each other.
  const double r2 = r * r;
  const double low = (-1.0 / 2 + r * (1.0 / 3)) + r2 * (-1.0 / 4 + r * (1.0 / 5));
  const double high = (-1.0 / 6 + r * (1.0 / 7)) + r2 * (-1.0 / 8 + r * (1.0 / 9));
  const double bracket = low + r2 * r2 * high;
  const Wide ln1pr = quickSum(r, rLow + r2 * bracket);
  const Wide sum = plus(plus({static_cast<double>(exponent), 0}, t.log2OfPoint[point]), times(ln1pr, t.log2e));
  return sum.hi;
}

}  // namespace count
