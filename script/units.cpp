// Sizes and counts in words for people.
#include "script/units.h"

#include <cstdio>
#include <iterator>

namespace script {

std::string fixedDecimals(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string fixedOrUndefined(const std::optional<double>& value, int decimals) {
  return value ? fixedDecimals(*value, decimals) : "undefined";
}

std::string trimmedDecimal(double value, int decimals) {
  std::string shown = fixedDecimals(value, decimals);
  // Without a point the zeros at the end are digits of the number itself: trimming them would turn
  // "100" into "1".
  if (shown.find('.') == std::string::npos) return shown;
  shown.erase(shown.find_last_not_of('0') + 1);
  // "2.00" is down to "2." here, "1.50" to "1.5".
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

std::string binarySize(double bytes, int decimals) {
  static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  std::size_t unit = 0;
  // 1536 is divided once and becomes 1.5 with unit 1, KiB. The bound on `unit` keeps anything
  // larger in EiB.
  while (unit + 1 < std::size(kUnits) && bytes >= 1024) {
    bytes /= 1024;
    ++unit;
  }
  if (unit == 0 && bytes == 1) return "1 byte";
  return trimmedDecimal(bytes, unit == 0 ? 0 : decimals) + " " + kUnits[unit];
}

std::string_view bytesWord(std::int64_t count) { return count == 1 ? "byte" : "bytes"; }

std::string withThousands(std::int64_t value) {
  std::string digits = std::to_string(value);
  const std::ptrdiff_t firstDigit = digits[0] == '-' ? 1 : 0;
  // Working from the right leaves the places still to come unmoved: 1234567 takes commas at 4,
  // then at 1. Stopping above the first digit keeps -123456 from becoming "-,123,456".
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > firstDigit; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

}  // namespace script
