// Sizes and counts as people read them: binary units, thousands marked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace script {

// Exactly `decimals` decimals: 1.50, 2.00.
std::string fixedDecimals(double value, int decimals);
// A figure so, or "undefined" where the bytes leave it undefined.
std::string fixedOrUndefined(const std::optional<double>& value, int decimals);

// Up to `decimals` decimals, trailing zeros dropped: 1.5, 2, 1.125.
std::string trimmedDecimal(double value, int decimals);

// 1536 -> "1.5 KiB" (decimals 1): the largest binary unit the value
// reaches, with up to `decimals` decimals; below 1 KiB "N bytes".
std::string binarySize(double bytes, int decimals);

// "byte" of 1, "bytes" of any other count.
std::string_view bytesWord(std::int64_t count);

// 1234567 -> "1,234,567".
std::string withThousands(std::int64_t value);

}  // namespace script
