// Names for JSON: replacement characters for reading, base64 for the bytes.
#include "script/name_forms.h"

#include "platform/rules/cp437.h"

namespace script {

// Gives a file name two forms: readable text with replacement characters, and base64 of the exact
// bytes. The second is made just when the first differs from the name.
std::string base64Of(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    // The cast to unsigned char keeps a byte above 0x7F from being sign-extended over the other
    // bits.
    std::uint32_t group = static_cast<unsigned char>(bytes[at]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[at + 2]);
    encoded += kDigits[(group >> 18) & 63];
    encoded += kDigits[(group >> 12) & 63];
    // The single byte 0x4D gives digits 19 and 16, then two pads: TQ==.
    encoded += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    encoded += left > 2 ? kDigits[group & 63] : '=';
  }
  return encoded;
}

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

}  // namespace

std::string readableName(std::string_view name) {
  std::string readable;
  for (std::size_t at = 0; at < name.size();) {
    char32_t character = 0;
    const std::size_t length = platform::decodeUtf8(name, at, character);
    if (length == 0) {
      readable += kReplacement;
      // Skips one byte, so each undecodable byte gets its own replacement.
      ++at;
    } else {
      readable.append(name.substr(at, length));
      at += length;
    }
  }
  return readable;
}

std::optional<std::string> nameBytesInBase64(std::string_view name) {
  if (readableName(name) == name) return std::nullopt;
  return base64Of(name);
}

}  // namespace script
