// The SVG picture: three panels drawn as plain text, one after the other.
#include "script/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "count/figures.h"
#include "platform/rules/cp437.h"
#include "script/messages.h"
#include "script/units.h"

namespace script {
namespace {

// The page, in pixels: 256 bars of kBarPitch side by side.
constexpr int kBarPitch = 4;
constexpr int kBarWidth = 3;
constexpr int kPlotLeft = 100;
constexpr int kPlotWidth = 256 * kBarPitch;
constexpr int kPageWidth = kPlotLeft + kPlotWidth + 36;
constexpr int kBarsHeight = 200;
constexpr int kEntropyHeight = 180;
constexpr double kBitsPerByte = 8;
// The logarithmic panel starts below 1, so a value seen once still shows.
constexpr double kLogBottom = -0.3;
constexpr std::size_t kLongestName = 80;      // characters of the name in the title
constexpr int kTitleSize = 22;                // the title's font size, when it fits the page
constexpr double kBoldCharacterWidth = 0.75;  // a bold character's width at most, in font sizes
// The entropy of 0 lies this far above the panel's axis, where it shows.
constexpr double kZeroLift = 4;
constexpr double kEntropyScaleHeight = kEntropyHeight - kZeroLift;

constexpr const char* kTextColour = "#222222";
constexpr const char* kNoteColour = "#555555";
constexpr const char* kGridColour = "#e4e4e4";
constexpr const char* kAxisColour = "#555555";
constexpr const char* kLineColour = "#6a3d9a";
constexpr const char* kBandColour = "#d9c8ea";

// The three kinds of byte, told apart by colour (a palette that stays
// distinct for colour-blind readers).
struct ByteKind {
  const char* colour;
  const char* legend;
};
constexpr ByteKind kControl{"#d55e00", "control codes 0-31 and 127"};
constexpr ByteKind kPrintable{"#0072b2", "printable ASCII 32-126"};
constexpr ByteKind kHigh{"#009e73", "128-255 (beyond ASCII)"};
// Gives the order of the colour groups in the bars and of the legend's entries. The elements point
// at the constants themselves, because kinds are told apart by address.
constexpr const ByteKind* kKinds[] = {&kControl, &kPrintable, &kHigh};

// Returns a reference to one of the three constants, never a copy, so that callers can compare
// addresses. 126 is printable, 127 a control code and 128 already high.
const ByteKind& kindOf(int value) {
  if (value < 32 || value == 127) return kControl;
  return value < 128 ? kPrintable : kHigh;
}

std::string hexByte(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

// A count for an axis: 250, 1.5k, 2.5M.
std::string compactCount(double value) {
  static constexpr const char* kSuffixes[] = {"", "k", "M", "G", "T", "P", "E"};
  std::size_t suffix = 0;
  // Stops at the last suffix, whatever the value. 2,500,000 is divided twice and comes out as
  // 2.5M.
  while (suffix + 1 < std::size(kSuffixes) && std::abs(value) >= 1000) {
    value /= 1000;
    ++suffix;
  }
  return trimmedDecimal(value, 2) + kSuffixes[suffix];
}

// The name as typed, shortened from the front when long: its end tells most.
std::string shownName(std::string_view fileName) {
  if (fileName == "-") return "standard input";
  std::string shown = shownAsTyped(fileName);
  std::size_t characters = 0;
  // Counts characters, not bytes: in UTF-8 each byte after the first of a character has the form
  // 10xxxxxx, and those are left out.
  for (const char c : shown) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (characters <= kLongestName) return shown;
  std::size_t start = 0;
  for (std::size_t dropped = 0; dropped < characters - (kLongestName - 1); ++start) {
    // A character counts as dropped only when the next byte begins a new one, so `start` always
    // ends on a character boundary and no sequence is cut in two. Of 100 characters 21 are
    // dropped; the 79 kept and the ellipsis make 80.
    dropped += (static_cast<unsigned char>(shown[start + 1]) & 0xC0) != 0x80;
  }
  return "\u2026" + shown.substr(start);
}

// The title's font size: smaller for a long name, so the title fits the
// page beside the panels' left margin.
int titleSize(std::string_view name) {
  std::size_t characters = std::string_view("Byte values of ").size();
  for (const char c : name) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const double fitting = (kPageWidth - kPlotLeft) / (static_cast<double>(characters) * kBoldCharacterWidth);
  return std::min(kTitleSize, static_cast<int>(fitting));
}

// One page of SVG being written, with the few shapes the panels use.
class Page {
 public:
  void raw(std::string_view markup) { text_.append(markup); }
  void text(double x, double y, std::string_view content, const std::string& style) {
    text_ += "<text x=\"" + fixedDecimals(x, 1) + "\" y=\"" + fixedDecimals(y, 1) + "\" " + style + ">" +
             xmlText(content) + "</text>\n";
  }
  void line(double x1, double y1, double x2, double y2, const char* colour) {
    text_ += "<line x1=\"" + fixedDecimals(x1, 1) + "\" y1=\"" + fixedDecimals(y1, 1) + "\" x2=\"" +
             fixedDecimals(x2, 1) + "\" y2=\"" + fixedDecimals(y2, 1) + "\" stroke=\"" + colour + "\"/>\n";
  }
  // `title` is what a viewer shows on pointing at it; none when empty.
  void rect(double x, double y, double width, double height, const std::string& attributes = "",
            std::string_view title = {}) {
    text_ += "<rect x=\"" + fixedDecimals(x, 1) + "\" y=\"" + fixedDecimals(y, 1) + "\" width=\"" +
             fixedDecimals(width, 1) + "\" height=\"" + fixedDecimals(height, 1) + "\"" + attributes;
    text_ += title.empty() ? "/>\n" : "><title>" + xmlText(title) + "</title></rect>\n";
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Attributes for Page::text. The anchor says which part of the text sits at its x: its start,
// middle or end.
std::string fontStyle(int size, const char* colour, const char* anchor = "start", bool bold = false) {
  return std::string("font-size=\"") + std::to_string(size) + "\" fill=\"" + colour + "\" text-anchor=\"" + anchor +
         "\"" + (bold ? " font-weight=\"bold\"" : "");
}

void panelHeading(Page& page, int top, std::string_view title, std::string_view note = {}) {
  // The y of an SVG text is its baseline, so the heading stands 8 pixels clear above the panel.
  page.text(kPlotLeft, top - 8, title, fontStyle(15, kTextColour, "start", true));
  if (!note.empty()) page.text(kPlotLeft + kPlotWidth, top - 8, note, fontStyle(12, kNoteColour, "end"));
}

void verticalTitle(Page& page, int top, int height, std::string_view title) {
  const double y = top + height / 2.0;
  page.raw("<text transform=\"translate(28," + fixedDecimals(y, 1) + ") rotate(-90)\" " +
           fontStyle(13, kTextColour, "middle") + ">" + xmlText(title) + "</text>\n");
}

// A horizontal grid line with its label on the left, `fraction` up the plot.
void gridLine(Page& page, int top, double height, double fraction, std::string_view label) {
  const double y = top + height * (1 - fraction);
  page.line(kPlotLeft, y, kPlotLeft + kPlotWidth, y, kGridColour);
  page.text(kPlotLeft - 8, y + 4, label, fontStyle(12, kTextColour, "end"));
}

// The panels call this after their bars or path: SVG paints in document order, so the axes stay on
// top.
void frame(Page& page, int top, int height) {
  page.line(kPlotLeft, top + height, kPlotLeft + kPlotWidth, top + height, kAxisColour);
  page.line(kPlotLeft, top, kPlotLeft, top + height, kAxisColour);
}

void emptyNote(Page& page, int top, int height) {
  page.text(kPlotLeft + kPlotWidth / 2.0, top + height / 2.0, "no bytes to show", fontStyle(14, kNoteColour, "middle"));
}

// The byte values under a panel of bars: every 32nd in decimal and hex.
void byteValueAxis(Page& page, int bottom) {
  // 255 ends the row in place of 256, which is no byte value.
  for (const int value : {0, 32, 64, 96, 128, 160, 192, 224, 255}) {
    // The middle of the bar, not of its pitch: value 32 is at 100 + 128 + 1.5 = 229.5.
    const double x = kPlotLeft + value * kBarPitch + kBarWidth / 2.0;
    page.line(x, bottom, x, bottom + 5, kAxisColour);
    page.text(x, bottom + 18, std::to_string(value), fontStyle(12, kTextColour, "middle"));
    page.text(x, bottom + 32, hexByte(value), fontStyle(11, kNoteColour, "middle"));
  }
  page.text(kPlotLeft + kPlotWidth / 2.0, bottom + 48, "byte value (decimal and hex)",
            fontStyle(13, kTextColour, "middle"));
}

// The bars of one panel, one group per kind of byte; `height` gives each
// count's bar height in pixels, 0 for none.
template <typename Height>
void bars(Page& page, int top, const std::array<std::int64_t, 256>& counts, Height height, bool withTitles) {
  // Goes over the 256 values once per kind, so that the colour is written once on the group and
  // not on every bar.
  for (const ByteKind* kind : kKinds) {
    page.raw(std::string("<g fill=\"") + kind->colour + "\">\n");
    for (int value = 0; value < 256; ++value) {
      const double barHeight = height(counts[static_cast<std::size_t>(value)]);
      // Compares addresses, which works because kindOf and kKinds refer to the same three
      // constants.
      if (&kindOf(value) != kind || barHeight <= 0) continue;
      const std::string title = withTitles ? hexByte(value) + " (" + std::to_string(value) +
                                                 "): " + withThousands(counts[static_cast<std::size_t>(value)])
                                           : std::string();
      // Bars hang from their top edge in SVG, so y is the panel's bottom less the height.
      page.rect(kPlotLeft + value * kBarPitch, top + kBarsHeight - barHeight, kBarWidth, barHeight, "", title);
    }
    page.raw("</g>\n");
  }
}

// A step for grid lines of about four intervals up to `largest`: 1, 2, 2.5
// or 5 times a power of ten, and never below 1 (counts are whole).
double countStep(double largest) {
  // `largest` must be above 0, or the logarithm has no finite value. For 7300 the rough step is
  // 1825 and the power 1000; 1 is too small a multiple, 2 is enough, and the step is 2000.
  const double rough = largest / 4;
  const double power = std::pow(10, std::floor(std::log10(rough)));
  for (const double multiple : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (multiple * power >= rough) return std::max(1.0, multiple * power);
  }
  // Reached only if rounding in the logarithm or the power leaves even ten times the power below
  // the rough step.
  return std::max(1.0, 10 * power);
}

// The lowest value wins a tie, and counts that are all zero give 0; callers check the count itself
// before they name a value.
int mostFrequent(const std::array<std::int64_t, 256>& counts) {
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

void linearPanel(Page& page, int top, const PlotInput& input) {
  panelHeading(page, top, "How often each byte value occurs");
  const std::int64_t largest = input.counts[static_cast<std::size_t>(mostFrequent(input.counts))];
  // An empty range is scaled as if its largest count were 1, which keeps countStep's logarithm
  // finite.
  const double step = countStep(static_cast<double>(std::max<std::int64_t>(largest, 1)));
  // Room above the tallest bar for its label, clear of the heading.
  const double scaleTop = (std::floor(static_cast<double>(largest) / step) + 1) * step;
  // With a largest count of 1000 the step is 250 and the scale ends at 1250. Half a step of slack
  // keeps rounding from losing the topmost line.
  for (double tick = 0; tick <= scaleTop + step / 2; tick += step) {
    gridLine(page, top, kBarsHeight, tick / scaleTop, compactCount(tick));
  }
  bars(
      page, top, input.counts, [&](std::int64_t count) { return static_cast<double>(count) / scaleTop * kBarsHeight; },
      true);
  if (largest > 0) {
    const int value = mostFrequent(input.counts);
    // The same height formula as in the bars above; if one changes, the other must too, or the
    // label leaves its bar.
    const double barTop = top + kBarsHeight - static_cast<double>(largest) / scaleTop * kBarsHeight;
    page.text(kPlotLeft + value * kBarPitch + kBarWidth / 2.0, barTop - 5, hexByte(value),
              fontStyle(11, kTextColour, "middle"));
  } else {
    emptyNote(page, top, kBarsHeight);
  }
  frame(page, top, kBarsHeight);
  verticalTitle(page, top, kBarsHeight, "count");
  byteValueAxis(page, top + kBarsHeight);
}

void logarithmicPanel(Page& page, int top, const PlotInput& input) {
  panelHeading(page, top, "The same counts on a logarithmic scale", "rare values stay visible; no bar: never occurs");
  const std::int64_t largest = input.counts[static_cast<std::size_t>(mostFrequent(input.counts))];
  const double decades = std::max(1.0, std::ceil(std::log10(static_cast<double>(std::max<std::int64_t>(largest, 1)))));
  const double span = decades - kLogBottom;
  // Every decade while there are few, every second or third when many,
  // down from the top one.
  const int every = decades > 12 ? 3 : decades > 6 ? 2 : 1;
  for (int decade = static_cast<int>(decades); decade >= 0; decade -= every) {
    gridLine(page, top, kBarsHeight, (decade - kLogBottom) / span, compactCount(std::pow(10.0, decade)));
  }
  bars(
      page, top, input.counts,
      [&](std::int64_t count) {
        return count <= 0 ? 0.0 : (std::log10(static_cast<double>(count)) - kLogBottom) / span * kBarsHeight;
      },
      input.logBarsTitled);
  if (largest == 0) emptyNote(page, top, kBarsHeight);
  frame(page, top, kBarsHeight);
  verticalTitle(page, top, kBarsHeight, "count (log scale)");
  byteValueAxis(page, top + kBarsHeight);
}

// The offsets the entropy panel spans, from left to right.
struct OffsetScale {
  double start;
  double end;
  // Divides by the width of the span, so `end` must lie above `start`; entropyPanel checks this
  // before it makes a scale.
  double x(double offset) const { return kPlotLeft + (offset - start) / (end - start) * kPlotWidth; }
};

// Ticks a power of two apart, at most eight across, each at a multiple
// of that power.
// The start is labelled too, where it is no such multiple, and the ticks
// too close to it to be read beside it are left out.
void offsetAxis(Page& page, int bottom, const OffsetScale& scale) {
  double step = 1;
  while ((scale.end - scale.start) / step > 8) step *= 2;
  const auto tick = [&](double offset) {
    const double x = scale.x(offset);
    page.line(x, bottom, x, bottom + 5, kAxisColour);
    page.text(x, bottom + 18, offset == 0 ? "0" : binarySize(offset, 3), fontStyle(12, kTextColour, "middle"));
  };
  const double first = std::ceil(scale.start / step) * step;
  if (first != scale.start) tick(scale.start);
  for (double offset = first; offset <= scale.end; offset += step) {
    if (offset == first && first != scale.start && offset - scale.start < step / 2) continue;
    tick(offset);
  }
}

// The line through `value(span)` as steps across the panel, from its left
// end (or from its right end, backwards, when `backwards`).
template <typename Value>
std::string stepPath(std::span<const EntropySpan> spans, const OffsetScale& scale, int top, Value value,
                     bool backwards) {
  const auto yOf = [&](double entropy) { return top + kEntropyScaleHeight * (1 - entropy / kBitsPerByte); };
  std::string path;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const EntropySpan& span = spans[backwards ? spans.size() - 1 - i : i];
    const double from = static_cast<double>(backwards ? span.offset + span.length : span.offset);
    const double to = static_cast<double>(backwards ? span.offset : span.offset + span.length);
    path +=
        (i == 0 && !backwards ? "M" : "L") + fixedDecimals(scale.x(from), 1) + "," + fixedDecimals(yOf(value(span)), 1);
    path += "H" + fixedDecimals(scale.x(to), 1);
  }
  return path;
}

// The kinds of data as the entropy panel shades them, in the same palette.
struct KindShade {
  Kind kind;
  const char* colour;
};
constexpr KindShade kKindShades[] = {
    {Kind::constant, "#999999"},   {Kind::sparse, "#56b4e9"},     {Kind::text, "#0072b2"},
    {Kind::binary, "#009e73"},     {Kind::compressed, "#e69f00"}, {Kind::highEntropy, "#cc79a7"},
    {Kind::randomLike, "#d55e00"},
};
constexpr const char* kRisingColour = "#b2182b";
constexpr const char* kFallingColour = "#2166ac";
constexpr int kKindLegendHeight = 26;

const char* shadeOf(Kind kind) {
  for (const KindShade& shade : kKindShades)
    if (shade.kind == kind) return shade.colour;
  return nullptr;
}

// Behind the line, each stretch of spans of one kind in that kind's colour.
void kindShades(Page& page, int top, std::span<const EntropySpan> spans, const OffsetScale& scale) {
  for (std::size_t i = 0; i < spans.size();) {
    std::size_t end = i + 1;
    while (end < spans.size() && spans[end].kind == spans[i].kind) ++end;
    const char* colour = spans[i].kind ? shadeOf(*spans[i].kind) : nullptr;
    if (colour != nullptr) {
      const double from = scale.x(static_cast<double>(spans[i].offset));
      const double to = scale.x(static_cast<double>(spans[end - 1].offset + spans[end - 1].length));
      page.rect(from, top, to - from, kEntropyHeight, std::string(" fill=\"") + colour + "\" fill-opacity=\"0.18\"");
    }
    i = end;
  }
}

// Each edge a dashed line across the panel, labelled with its offset.
void edgeMarks(Page& page, int top, const PlotInput& input, const OffsetScale& scale) {
  for (std::size_t i = 0; i < input.edges.size(); ++i) {
    const Edge& edge = input.edges[i];
    const bool rising = edge.direction == EdgeDirection::rising;
    const char* colour = rising ? kRisingColour : kFallingColour;
    const double x = scale.x(static_cast<double>(edge.offset));
    page.raw("<line x1=\"" + fixedDecimals(x, 1) + "\" y1=\"" + std::to_string(top) + "\" x2=\"" + fixedDecimals(x, 1) +
             "\" y2=\"" + std::to_string(top + kEntropyHeight) + "\" stroke=\"" + colour +
             "\" stroke-width=\"1.4\" stroke-dasharray=\"4 3\"/>\n");
    const std::string label = std::string(rising ? "\u2191 " : "\u2193 ") + withThousands(edge.offset);
    page.text(x + 3, top + 14 + static_cast<double>(i % 4) * 14, label, fontStyle(11, colour));
  }
  if (input.edgesLeftOut > 0) {
    page.text(kPlotLeft + kPlotWidth - 4, top + 14, "and " + withThousands(input.edgesLeftOut) + " more edges",
              fontStyle(11, kNoteColour, "end"));
  }
}

// The kinds the shading shows, and the two edges, under the panel.
void kindLegend(Page& page, int y, std::span<const EntropySpan> spans) {
  double x = kPlotLeft;
  for (const KindShade& shade : kKindShades) {
    if (std::none_of(spans.begin(), spans.end(), [&](const EntropySpan& s) { return s.kind == shade.kind; })) continue;
    page.rect(x, y - 11, 14, 14, std::string(" fill=\"") + shade.colour + "\" fill-opacity=\"0.35\"");
    page.text(x + 20, y, kindName(shade.kind), fontStyle(12, kTextColour));
    x += 120;
  }
  page.text(x, y, "\u2191 rising, \u2193 falling edge", fontStyle(12, kTextColour));
}

// These three are handed to stepPath to choose which figure of a span it draws.
double highestOf(const EntropySpan& span) { return span.highest; }
double lowestOf(const EntropySpan& span) { return span.lowest; }
double meanOf(const EntropySpan& span) { return span.entropy; }

void entropyPanel(Page& page, int top, const PlotInput& input) {
  std::string title = "Entropy along the file";
  if (input.blockBytes > input.size && input.size > 0) {
    title += ", one block of " + withThousands(input.size) + " " + std::string(bytesWord(input.size));
  } else if (input.blockBytes > 0) {
    title += ", per " +
             (input.blockBytes < 1024 ? std::to_string(input.blockBytes) + "-byte"
                                      : binarySize(static_cast<double>(input.blockBytes), 3)) +
             " block";
  }
  std::string spread;
  if (input.blocksPerSpan > 1) {
    spread = "line: mean of each " + std::to_string(input.blocksPerSpan) + " blocks; shaded: their lowest to highest";
  }
  page.text(kPlotLeft, top - 26, title, fontStyle(15, kTextColour, "start", true));
  if (!spread.empty()) page.text(kPlotLeft + kPlotWidth, top - 26, spread, fontStyle(12, kNoteColour, "end"));
  page.text(kPlotLeft, top - 8,
            "8 bits per byte looks random (compressed or encrypted data); plain text gives about 4 to 5; "
            "a single repeated value 0",
            fontStyle(12, kNoteColour));
  for (int bits = 0; bits <= kBitsPerByte; bits += 2) {
    gridLine(page, top, kEntropyScaleHeight, bits / kBitsPerByte, std::to_string(bits));
  }
  const int bottom = top + kEntropyHeight;
  if (!input.entropy.empty() && input.entropy.back().offset + input.entropy.back().length > input.entropy[0].offset) {
    const OffsetScale scale{static_cast<double>(input.entropy.front().offset),
                            static_cast<double>(input.entropy.back().offset + input.entropy.back().length)};
    kindShades(page, top, input.entropy, scale);
    if (input.blocksPerSpan > 1) {
      const std::string band = stepPath(input.entropy, scale, top, highestOf, false) +
                               stepPath(input.entropy, scale, top, lowestOf, true) + "Z";
      page.raw("<path d=\"" + band + "\" fill=\"" + kBandColour + "\" stroke=\"none\"/>\n");
    }
    page.raw("<path d=\"" + stepPath(input.entropy, scale, top, meanOf, false) + "\" fill=\"none\" stroke=\"" +
             kLineColour + "\" stroke-width=\"1.6\" stroke-linejoin=\"round\"/>\n");
    edgeMarks(page, top, input, scale);
    offsetAxis(page, bottom, scale);
    kindLegend(page, bottom + 36 + kKindLegendHeight, input.entropy);
  } else {
    emptyNote(page, top, kEntropyHeight);
  }
  frame(page, top, kEntropyHeight);
  verticalTitle(page, top, kEntropyHeight, "bits per byte");
  page.text(kPlotLeft + kPlotWidth / 2.0, bottom + 36, "offset in the file", fontStyle(13, kTextColour, "middle"));
}

// What the counts come to, in one line under the title.
std::string summary(const PlotInput& input) {
  std::int64_t total = 0;
  int present = 0;
  for (const std::int64_t count : input.counts) {
    total += count;
    present += count > 0;
  }
  if (input.pastEnd) {
    return "no bytes: offset " + withThousands(input.offset) + " lies at or past the end of the input";
  }
  std::string line = withThousands(input.size) + " " + std::string(bytesWord(input.size));
  if (input.size >= 1024) line += " (" + binarySize(static_cast<double>(input.size), 2) + ")";
  if (input.offset > 0) line += " from offset " + withThousands(input.offset);
  if (total == 0) return line;
  const int top = mostFrequent(input.counts);
  const double share = 100.0 * static_cast<double>(input.counts[static_cast<std::size_t>(top)]) / total;
  line += "  \u00b7  " + std::to_string(present) + " of 256 byte values occur  \u00b7  most frequent: " + hexByte(top);
  if (&kindOf(top) == &kPrintable) line += " '" + std::string(1, static_cast<char>(top)) + "'";
  line += " (" + fixedDecimals(share, 1) + " %)  \u00b7  entropy " +
          fixedDecimals(count::entropyBits(input.counts.data(), total), 2) + " bits per byte";
  return line;
}

void legend(Page& page, int y) {
  // Entries start 250 pixels apart, at 100, 350 and 600; a longer legend text has to fit that
  // spacing.
  double x = kPlotLeft;
  for (const ByteKind* kind : kKinds) {
    page.rect(x, y - 11, 14, 14, std::string(" fill=\"") + kind->colour + "\"");
    page.text(x + 20, y, kind->legend, fontStyle(13, kTextColour));
    x += 250;
  }
}

}  // namespace

// Quotes are escaped as well as the angle brackets and the ampersand, so the result fits an
// attribute value as well as element text.
std::string xmlText(std::string_view text) {
  const std::string shown = shownAsTyped(text);
  std::string escaped;
  for (std::size_t at = 0; at < shown.size();) {
    char32_t character = 0;
    // The text is walked by whole characters, so that the default case copies a sequence of
    // several bytes unbroken.
    const std::size_t length = platform::decodeUtf8(shown, at, character);
    switch (character) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      // XML cannot hold this character even as a reference, so a visible backslash notation of six
      // characters stands in for it.
      case 0xFFFE: escaped += "\\ufffe"; break;  // no character of XML's
      case 0xFFFF: escaped += "\\uffff"; break;
      default: escaped.append(shown, at, length);
    }
    at += length;
  }
  return escaped;
}

std::string svgPicture(const PlotInput& input) {
  constexpr int kLinearTop = 132;
  constexpr int kLogTop = kLinearTop + kBarsHeight + 92;
  constexpr int kEntropyTop = kLogTop + kBarsHeight + 110;
  constexpr int kPageHeight = kEntropyTop + kEntropyHeight + 56 + kKindLegendHeight;
  const std::string name = shownName(input.fileName);
  Page page;
  page.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  page.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kPageWidth) + "\" height=\"" +
           std::to_string(kPageHeight) + "\" viewBox=\"0 0 " + std::to_string(kPageWidth) + " " +
           std::to_string(kPageHeight) + "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n");
  page.raw("<title>Byte values of " + xmlText(name) + "</title>\n");
  page.rect(0, 0, kPageWidth, kPageHeight, " fill=\"#ffffff\"");
  page.text(kPlotLeft, 38, "Byte values of " + name, fontStyle(titleSize(name), kTextColour, "start", true));
  page.text(kPlotLeft, 64, summary(input), fontStyle(14, kNoteColour));
  legend(page, 94);
  linearPanel(page, kLinearTop, input);
  logarithmicPanel(page, kLogTop, input);
  entropyPanel(page, kEntropyTop, input);
  page.raw("</svg>\n");
  return page.take();
}

}  // namespace script
