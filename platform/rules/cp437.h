// Code page 437, the PC screen's character set, to and from Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character that the PC screen shows for a cell code: the
// classic glyphs for 1-31 and 127, a space for 0, CP437 for 128-255.
char32_t cp437ToUnicode(std::uint8_t code);

// The same glyph as UTF-8 bytes (1 to 3 of them, no terminating NUL).
std::string_view cp437ToUtf8(std::uint8_t code);

// The CP437 code of a Unicode character, if the code page has it. Printable
// ASCII maps to itself; control characters have no code here.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// The UTF-8 character at text[at]: its length, and its code point in
// `character`; 0 when the bytes there are no well-formed UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t& character);

// UTF-8 text turned into CP437 bytes; a character CP437 lacks or has only
// as a control code (below 32, 127), and every byte that is not valid
// UTF-8, becomes "?".
std::string utf8ToCp437(std::string_view text);

}  // namespace platform
