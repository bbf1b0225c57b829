// The three-row boxed title banner, drawn from the scrambled product record.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/rules/short_string.h"

namespace console {

// 273 bytes: seven short strings with plain length bytes and scrambled
// characters, then 6 reserved bytes.
struct ProductInfo {
  platform::ShortString<8> productName;
  platform::ShortString<4> version;
  platform::ShortString<8> releaseDate;
  platform::ShortString<60> line1;  // bottom border, when line3 is empty
  platform::ShortString<60> line2;  // middle row, after the version
  platform::ShortString<60> line3;  // bottom border, blinking
  platform::ShortString<60> line4;  // top border, right
  std::uint8_t reserved[6];
};
static_assert(sizeof(ProductInfo) == 273, "the product record is 273 bytes");

// Both are built by the compiler: initialised data, no start-up code.
extern constinit const ProductInfo productInfo;
extern constinit const platform::ShortString<12> productKey;

// Each character exclusive-or the key character at (position mod key
// length) + 1; its own inverse.
platform::ShortString<255> descramble(const platform::ShortString<255>& text, const platform::ShortString<255>& key);

// `text` behind (width - its length) copies of `fill`; never cut.
platform::ShortString<255> padLeft(const platform::ShortString<255>& text, char fill, std::uint8_t width);

// Writes the banner's three rows at the cursor, each 78 characters, and
// leaves the cursor at column 1 of the row below.
void drawTitleBanner(ProductInfo info);

}  // namespace console
