// Straight-line interpolation between neighbouring stops, rounded to the
// nearest channel value.
#include "script/colours.h"

#include <algorithm>
#include <cmath>

namespace script {

// Blends two neighbouring stops channel by channel, and spells a colour as hex text. Three stops
// and share 0.75 give position 1.5: halfway between stops 1 and 2.
Rgb colourAlong(std::span<const Rgb> stops, double share) {
  const double at = std::clamp(share, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
  // Capped at the last but one stop: share 1 then blends with t = 1, never reading past the end.
  const auto low = std::min(static_cast<std::size_t>(at), stops.size() - 2);
  const double t = at - static_cast<double>(low);
  Rgb colour{};
  for (std::size_t c = 0; c < 3; ++c) {
    colour[c] = static_cast<std::uint8_t>(std::lround(stops[low][c] + t * (stops[low + 1][c] - stops[low][c])));
  }
  return colour;
}

std::string hexColour(const Rgb& rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t c : rgb) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

}  // namespace script
