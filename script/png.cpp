// The chunks (IHDR, PLTE, IDAT, IEND), each with its CRC-32, and the zlib
// stream of stored blocks with its Adler-32, as RFC 2083, 1950 and 1951
// give them.
#include "script/png.h"

#include <algorithm>

namespace script {
namespace {

// palettePng gathers header, palette and rows as strings, storedZlib wraps the rows, and chunk
// frames each part with its length and checksum, all in memory. A stored block gives its length in
// 16 bits, so this is the most one can hold.
constexpr std::size_t kStoredBlockBytes = 65535;

// The reflected CRC, one byte a step through a table built at the first call.
std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::string_view bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : bytes) {
    // Reducing at every step keeps both sums below 65521, so neither overflows and each fits its
    // 16-bit half of the result.
    a = (a + static_cast<std::uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void bigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

// The length counts `data` alone, while the CRC covers the type as well.
void chunk(std::string& out, std::string_view type, std::string_view data) {
  bigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + std::string(data);
  out += typed;
  bigEndian(out, crc32(typed));
}

// The zlib stream of `raw` in stored blocks: no compression.
std::string storedZlib(std::string_view raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // The test comes last so that empty input still gets its one final block. 70000 bytes make two:
  // 65535 led by 0, then 4465 led by 1.
  do {
    const std::size_t n = std::min(kStoredBlockBytes, raw.size() - at);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    // The length again with its bits inverted, low byte first, unlike the big-endian numbers
    // around it.
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>(~n >> 8 & 0xFF);
    out.append(raw.substr(at, n));
    at += n;
  } while (at < raw.size());
  bigEndian(out, adler32(raw));
  return out;
}

}  // namespace

std::string palettePng(int width, int height, std::span<const std::uint8_t> pixels, std::span<const Rgb> palette) {
  std::string header;
  bigEndian(header, static_cast<std::uint32_t>(width));
  bigEndian(header, static_cast<std::uint32_t>(height));
  // The explicit 5 keeps the zero bytes, at the first of which the string would otherwise end.
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits a pixel, palette, deflate, adaptive filters, no interlace
  std::string colours;
  for (const Rgb& colour : palette) colours.append(colour.begin(), colour.end());
  // Each row led by its filter, 0: none.
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    // `pixels` must hold at least width * height entries: subspan does not check its range.
    const auto row =
        pixels.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width), static_cast<std::size_t>(width));
    raw.append(row.begin(), row.end());
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "PLTE", colours);
  chunk(png, "IDAT", storedZlib(raw));
  chunk(png, "IEND", "");
  return png;
}

}  // namespace script
