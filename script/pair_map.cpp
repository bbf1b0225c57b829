// The shades as a palette PNG of one pixel a pair, drawn two pixels a side
// and held in the SVG as a data URI; the titles in a transparent overlay,
// which a viewer shows on pointing, with no script.
#include "script/pair_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "script/colours.h"
#include "script/name_forms.h"
#include "script/png.h"
#include "script/units.h"

namespace script {
namespace {

constexpr int kValues = 256;
constexpr int kPixelsPerPair = 2;
constexpr int kMapPixels = kValues * kPixelsPerPair;
constexpr int kLeft = 96;
constexpr int kTop = 92;
// The page is 96 + 512 + 170 = 778 wide and 92 + 512 + 64 = 668 high; the right margin holds the
// legend, the bottom one the tick labels and the axis name.
constexpr int kPageWidth = kLeft + kMapPixels + 170;
constexpr int kPageHeight = kTop + kMapPixels + 64;
// This must divide 256, or the last square of a row would run into the next row of the table, and
// the last row of squares past its end. At 8 there are 32 x 32 = 1,024 squares at most, rather
// than 65,536 titles.
constexpr int kPairsPerSquare = 8;  // a titled square holds 8 x 8 pairs
constexpr int kShades = 255;        // palette entries 1 to 255; 0 is a pair that never occurs

constexpr Rgb kNever{0xFF, 0xFF, 0xFF};
// From pale to dark blue: darker for more pairs.
constexpr Rgb kShadeStops[] = {{0xC6, 0xDB, 0xEF}, {0x6B, 0xAE, 0xD6}, {0x21, 0x71, 0xB5}, {0x08, 0x30, 0x6B}};

constexpr const char* kTitleStyle = "font-size=\"16\" font-weight=\"bold\" fill=\"#222222\"";
constexpr const char* kNoteStyle = "font-size=\"12\" fill=\"#555555\"";
constexpr const char* kAxisStyle = "font-size=\"12\" fill=\"#222222\"";

Rgb shade(double share) { return colourAlong(kShadeStops, share); }

std::string hexByte(std::size_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

// Where a count lies between 1 and the largest, on a logarithmic scale.
double logShare(std::int64_t count, std::int64_t largest) {
  // The logarithm of 1 is 0 and cannot be divided by, so when no pair occurs more than once the
  // pairs that occur get the darkest shade.
  if (largest <= 1) return 1;
  return std::log(static_cast<double>(count)) / std::log(static_cast<double>(largest));
}

// Pixels keep the table's order, first * 256 + second, so the first byte runs down and the second
// across, as the axes and the titled squares assume.
std::string pairsPng(const count::PairTable& pairs, std::int64_t largest) {
  std::vector<std::uint8_t> pixels(count::kPairValues, 0);
  for (std::size_t pair = 0; pair < count::kPairValues; ++pair) {
    // A pair that never occurs keeps index 0, and its logarithm is not taken. Others land in 1 to
    // 255: with a largest count of 1,000, a count of 10 has share 1/3, and 1 + round(84.67) gives
    // 86.
    if (pairs[pair] > 0)
      pixels[pair] = static_cast<std::uint8_t>(1 + std::lround(logShare(pairs[pair], largest) * (kShades - 1)));
  }
  // The colour for "never" must go in first, since index 0 means it; shade i then sits at index i
  // + 1, from share 0 at index 1 to share 1 at index 255.
  std::vector<Rgb> palette{kNever};
  for (int i = 0; i < kShades; ++i) palette.push_back(shade(i / (kShades - 1.0)));
  return palettePng(kValues, kValues, pixels, palette);
}

// The words go into the markup unescaped, so they must hold no "<" or "&". `style` is a run of
// whole attributes, not a CSS value.
std::string text(int x, int y, const std::string& words, const char* style, const char* anchor = "start") {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " + style + " text-anchor=\"" + anchor +
         "\">" + words + "</text>\n";
}

// Every 32nd value along both sides, in hex, and what each side is.
std::string axes() {
  std::string svg;
  const int bottom = kTop + kMapPixels;
  for (int value = 0; value <= kValues; value += 32) {
    // The loop runs to 256 to mark the far end too, held to the last value: 0xFF, at 255 * 2 + 1 =
    // 511. The added half cell puts a tick at the middle of its value's two pixels.
    const int at = std::min(value, kValues - 1) * kPixelsPerPair + kPixelsPerPair / 2;
    const std::string label = hexByte(static_cast<std::size_t>(std::min(value, kValues - 1)));
    svg += "<line x1=\"" + std::to_string(kLeft + at) + "\" y1=\"" + std::to_string(bottom) + "\" x2=\"" +
           std::to_string(kLeft + at) + "\" y2=\"" + std::to_string(bottom + 5) + "\" stroke=\"#555555\"/>\n";
    svg += text(kLeft + at, bottom + 18, label, kAxisStyle, "middle");
    svg += "<line x1=\"" + std::to_string(kLeft - 5) + "\" y1=\"" + std::to_string(kTop + at) + "\" x2=\"" +
           std::to_string(kLeft) + "\" y2=\"" + std::to_string(kTop + at) + "\" stroke=\"#555555\"/>\n";
    svg += text(kLeft - 8, kTop + at + 4, label, kAxisStyle, "end");
  }
  svg += text(kLeft + kMapPixels / 2, bottom + 40, "second byte of the pair", "font-size=\"13\" fill=\"#222222\"",
              "middle");
  // Moving before turning makes the words rotate about their own anchor, halfway down the map, and
  // read upwards.
  svg += "<text transform=\"translate(30," + std::to_string(kTop + kMapPixels / 2) +
         ") rotate(-90)\" font-size=\"13\" fill=\"#222222\" text-anchor=\"middle\">first byte of the pair</text>\n";
  return svg;
}

// The shades from 1 pair up to the largest count, a third of the way apart.
std::string legend(std::int64_t largest) {
  const int x = kLeft + kMapPixels + 24;
  constexpr int kSteps = 32;
  constexpr int kBarHeight = 256;
  const int top = kTop + 24;
  std::string svg = text(x, kTop + 8, "Pairs, log scale:", kNoteStyle);
  // Strips go from dark at the top to pale at the bottom, each taking the shade at its middle:
  // share 0.984 for the first, 0.016 for the last. 256 / 32 is exactly 8, so they meet without
  // gaps.
  for (int i = 0; i < kSteps; ++i) {
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top + i * kBarHeight / kSteps) +
           "\" width=\"20\" height=\"" + std::to_string(kBarHeight / kSteps) + "\" fill=\"" +
           hexColour(shade(1 - (i + 0.5) / kSteps)) + "\"/>\n";
  }
  // Equal steps up the bar are equal ratios of counts, matching logShare: a largest count of 1,000
  // gives 1, 10, 100 and 1,000. A small one can repeat a label, as 2 gives 1, 1, 2, 2, and an
  // empty table is labelled as if its largest were 1.
  for (int third = 0; third <= 3; ++third) {
    const auto count = static_cast<std::int64_t>(
        std::llround(std::pow(static_cast<double>(std::max<std::int64_t>(largest, 1)), third / 3.0)));
    svg += text(x + 28, top + kBarHeight - third * kBarHeight / 3 + (third == 0 ? 0 : 10), withThousands(count),
                kNoteStyle);
  }
  svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top + kBarHeight + 16) +
         "\" width=\"20\" height=\"14\" fill=\"#ffffff\" stroke=\"#888888\"/>\n";
  svg += text(x + 28, top + kBarHeight + 27, "never", kNoteStyle);
  return svg;
}

// A square of 8 x 8 pairs, titled with their sum and the most common of them.
std::string squareTitle(const count::PairTable& pairs, std::size_t firstFrom, std::size_t secondFrom,
                        std::int64_t total) {
  std::int64_t sum = 0;
  // Starting from the square's own first pair, with a strict comparison below, gives a tie to the
  // pair met first.
  std::size_t most = firstFrom * kValues + secondFrom;
  for (std::size_t first = firstFrom; first < firstFrom + kPairsPerSquare; ++first) {
    for (std::size_t second = secondFrom; second < secondFrom + kPairsPerSquare; ++second) {
      sum += pairs[first * kValues + second];
      if (pairs[first * kValues + second] > pairs[most]) most = first * kValues + second;
    }
  }
  // An empty title tells titledSquares to draw nothing here. Past this point the sum is above 0,
  // so the total divided by is too.
  if (sum == 0) return {};
  // The index of the most common pair is split back into its bytes: the high eight bits are the
  // first, the low eight the second.
  return "first " + hexByte(firstFrom) + "-" + hexByte(firstFrom + kPairsPerSquare - 1) + ", second " +
         hexByte(secondFrom) + "-" + hexByte(secondFrom + kPairsPerSquare - 1) + ": " + withThousands(sum) +
         " pairs (" + fixedDecimals(100.0 * static_cast<double>(sum) / static_cast<double>(total), 3) + " %); most " +
         hexByte(most >> 8) + " " + hexByte(most & 0xFF) + ", " + withThousands(pairs[most]);
}

std::string titledSquares(const count::PairTable& pairs, std::int64_t total) {
  constexpr int kSquarePixels = kPairsPerSquare * kPixelsPerPair;
  // The squares are filled but fully transparent, because a shape with no fill would not answer to
  // the pointer inside and its title would not show.
  std::string svg = "<g fill=\"#000000\" fill-opacity=\"0\">\n";
  for (std::size_t first = 0; first < kValues; first += kPairsPerSquare) {
    for (std::size_t second = 0; second < kValues; second += kPairsPerSquare) {
      const std::string title = squareTitle(pairs, first, second, total);
      if (title.empty()) continue;
      // The second byte sets x and the first sets y, as in the picture beneath.
      svg += "<rect x=\"" + std::to_string(kLeft + static_cast<int>(second) * kPixelsPerPair) + "\" y=\"" +
             std::to_string(kTop + static_cast<int>(first) * kPixelsPerPair) + "\" width=\"" +
             std::to_string(kSquarePixels) + "\" height=\"" + std::to_string(kSquarePixels) + "\"><title>" + title +
             "</title></rect>\n";
    }
  }
  return svg + "</g>\n";
}

}  // namespace

// SVG paints in document order, so the background goes first and the titled squares after the
// picture, where they receive the pointer. The table is walked once beforehand, for the figures
// the parts share.
std::string pairMapSvg(const count::PairTable& pairs) {
  std::int64_t total = 0;
  std::int64_t largest = 0;
  std::int64_t distinct = 0;
  for (const std::int64_t count : pairs) {
    total += count;
    largest = std::max(largest, count);
    distinct += count > 0;
  }
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kPageWidth) + "\" height=\"" +
                    std::to_string(kPageHeight) + "\" viewBox=\"0 0 " + std::to_string(kPageWidth) + " " +
                    std::to_string(kPageHeight) + "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
  svg += "<title>Pairs of neighbouring bytes</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += text(kLeft, 28, "Pairs of neighbouring bytes", kTitleStyle);
  svg += text(kLeft, 48,
              withThousands(total) + " pairs; " + withThousands(distinct) +
                  " of the 65,536 kinds occur; the most common " + withThousands(largest) + " times",
              kNoteStyle);
  svg += text(kLeft, 66,
              "Each cell a pair: first byte down, second across; darker is more often (log scale), white never.",
              kNoteStyle);
  // The same largest count goes to the picture and to the legend, which keeps their shades on one
  // scale.
  const std::string uri = "data:image/png;base64," + base64Of(pairsPng(pairs, largest));
  // The 256-pixel picture is stretched to 512, and "pixelated" asks the viewer to keep cell edges
  // sharp rather than blend neighbouring counts.
  svg += "<image x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kTop) + "\" width=\"" +
         std::to_string(kMapPixels) + "\" height=\"" + std::to_string(kMapPixels) +
         "\" style=\"image-rendering:pixelated\" href=\"" + uri + "\"/>\n";
  svg += "<rect x=\"" + std::to_string(kLeft - 1) + "\" y=\"" + std::to_string(kTop - 1) + "\" width=\"" +
         std::to_string(kMapPixels + 2) + "\" height=\"" + std::to_string(kMapPixels + 2) +
         "\" fill=\"none\" stroke=\"#888888\"/>\n";
  // With no pairs the map stays white, and there is no total to take percentages of.
  if (total > 0) svg += titledSquares(pairs, total);
  svg += axes();
  svg += legend(largest);
  return svg + "</svg>\n";
}

}  // namespace script
