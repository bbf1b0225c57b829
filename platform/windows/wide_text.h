// Windows text is UTF-16; the machine's is code page 437. Conversions
// both ways through the one CP437 table.
#pragma once

#include <string>
#include <string_view>

namespace platform::windows {

// A character CP437 lacks, and a lone surrogate, becomes "?".
std::string cp437FromWide(std::wstring_view text);

// A name in CP437 as Windows spells it: ASCII as it is, 128-255 through
// the table.
std::wstring wideFromCp437(std::string_view text);

// UTF-16 as UTF-8, a lone surrogate as U+FFFD.
std::string utf8FromWide(std::wstring_view text);

// UTF-8 as UTF-16, a byte that is no UTF-8 as U+FFFD.
std::wstring wideFromUtf8(std::string_view text);

}  // namespace platform::windows
