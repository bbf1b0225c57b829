// Sizes and counts as people read them: binary units, thousands marked.
#pragma once

#include <cstdint>
#include <string>

namespace script {

// Exactly `decimals` decimals: 1.50, 2.00.
std::string fixedDecimals(double value, int decimals);

// Up to `decimals` decimals, trailing zeros dropped: 1.5, 2, 1.125.
std::string trimmedDecimal(double value, int decimals);

// 1536 -> "1.5 KiB" (decimals 1): the largest binary unit the value
// reaches, with up to `decimals` decimals; below 1 KiB "N bytes".
std::string binarySize(double bytes, int decimals);

// 1234567 -> "1,234,567".
std::string withThousands(std::int64_t value);

}  // namespace script
