// The title banner and the product record it is drawn from.
#include "console/title_banner.h"

#include "console/attributes.h"
#include "platform/pc_console.h"

namespace console {

using namespace std::string_view_literals;
using platform::ShortString;

namespace {

// Not a secret: the key only keeps the product texts out of plain view
// in the program file.
constexpr std::string_view kKey = "Qv7#kT2!pL9x"sv;

// What descramble undoes, done by the compiler: the plain text never
// reaches the program file, and the record is initialised data.
template <std::size_t N>
consteval ShortString<N> scrambled(std::string_view plain) {
  // In a consteval function, reaching this throw stops the build, so an oversized text is never
  // cut silently.
  if (plain.size() > N) throw "a product text longer than its field";
  ShortString<N> field;
  // The key index is 0-based here and 1-based in descramble, so both pick the same character; the
  // first one of a text uses kKey[1].
  for (std::size_t i = 1; i <= plain.size(); ++i) field.append(static_cast<char>(plain[i - 1] ^ kKey[i % kKey.size()]));
  return field;
}

}  // namespace

// Built from the same kKey that scrambled the fields; descramble needs an identical key to undo
// them.
constinit const ShortString<12> productKey(kKey);

constinit const ProductInfo productInfo = {
    scrambled<8>("TALLOX"),
    scrambled<4>("1.0"),
    scrambled<8>("20.12.26"),
    scrambled<60>("Byte frequency analyser"),
    scrambled<60>("Counts each of the 256 byte values in one file"),
    scrambled<60>(""),
    scrambled<60>("(c) The Tallox developers"),
    {0, 0, 0, 0, 0, 0},
};

namespace {

// Each frame character is one byte, so lengths in the width sums below equal screen columns.
constexpr char kTopLeft = static_cast<char>(201);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kVertical = static_cast<char>(186);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);

template <std::size_t N>
ShortString<N> plainText(const ShortString<N>& field) {
  // Descrambling keeps the length, so the result fits the field's own size.
  return ShortString<N>(descramble(field, productKey));
}

ShortString<255> text(std::initializer_list<std::string_view> pieces) {
  ShortString<255> joined;
  for (std::string_view piece : pieces) joined.append(piece);
  return joined;
}

// The narrowing cannot wrap: field sizes limit used to at most 68 of 71, or 64 of 69.
std::uint8_t widthLeft(std::size_t total, std::size_t used) { return static_cast<std::uint8_t>(total - used); }

}  // namespace

ShortString<255> descramble(const ShortString<255>& text, const ShortString<255>& key) {
  ShortString<255> result;
  // The key must not be empty, since its length is the divisor below.
  const std::size_t k = key.length();
  for (std::size_t i = 1; i <= text.length(); ++i) {
    result.append(static_cast<char>(text.codeAt(i) ^ key.codeAt(i % k + 1)));
  }
  return result;
}

ShortString<255> padLeft(const ShortString<255>& text, char fill, std::uint8_t width) {
  if (text.length() >= width) return text;
  ShortString<255> padded;
  for (std::size_t i = text.length(); i < width; ++i) padded.append(fill);
  padded.append(text.view());
  return padded;
}

void drawTitleBanner(ProductInfo info) {
  const auto productName = plainText(info.productName);
  const auto version = plainText(info.version);
  const auto releaseDate = plainText(info.releaseDate);
  const auto line1 = plainText(info.line1);
  const auto line2 = plainText(info.line2);
  const auto line3 = plainText(info.line3);
  const auto line4 = plainText(info.line4);
  const std::string_view horizontal(&kHorizontal, 1);

  // Seven fixed characters surround the name and the fill, which share 71 columns: a name of 6
  // gets a fill of 65, and 7 + 6 + 65 = 78.
  const auto topFill = padLeft(text({" ", line4.view()}), kHorizontal, widthLeft(71, productName.length()));
  platform::writeLine(text({std::string_view(&kTopLeft, 1), horizontal, " ", productName.view(), " ", topFill.view(),
                            " ", horizontal, std::string_view(&kTopRight, 1)})
                          .view());

  // The right border is the text being padded, so it lands in the last column. Nine fixed
  // characters, a version of 3, a line2 of 46 and a fill of 20 make 78.
  const auto middleFill =
      padLeft(std::string_view(&kVertical, 1), ' ', widthLeft(69, version.length() + line2.length()));
  platform::writeLine(
      text({std::string_view(&kVertical, 1), "  V", version.view(), "     ", line2.view(), middleFill.view()}).view());

  // The tail is chosen before the fill is measured, because its length decides where the border
  // stops, although it is written separately.
  const auto& tail = line3.empty() ? line1 : line3;
  const auto bottomFill = padLeft(" ", kHorizontal, widthLeft(71, releaseDate.length() + tail.length()));
  // No line end yet: the tail continues this row and may need its own attribute.
  platform::writeText(
      text({std::string_view(&kBottomLeft, 1), horizontal, " ", releaseDate.view(), " ", bottomFill.view()}).view());
  if (line3.empty()) {
    platform::writeText(line1.view());
  } else {
    // Inverting the bit twice restores it, so the border after the tail has the earlier attribute.
    flipBlink();
    platform::writeText(line3.view());
    flipBlink();
  }
  platform::writeLine(text({" ", horizontal, std::string_view(&kBottomRight, 1)}).view());
}

}  // namespace console
