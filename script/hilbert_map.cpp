// The cells drawn two pixels a side into a palette PNG, which the SVG
// holds as a data URI, so the page needs nothing beside itself.
#include "script/hilbert_map.h"

#include <algorithm>
#include <cmath>

#include "script/colours.h"
#include "script/hilbert.h"
#include "script/name_forms.h"
#include "script/plot.h"
#include "script/png.h"
#include "script/svg.h"
#include "script/units.h"

namespace script {
namespace {

// On the full map each cell is a square of 2 x 2 pixels, so the picture is 256 * 2 = 512 pixels a
// side.
constexpr int kPixelsPerCell = 2;
constexpr int kMapPixels = kMapSide * kPixelsPerCell;
constexpr int kLeft = 24;
constexpr int kTop = 112;
// The 280 pixels right of the picture hold the legend. The page is 24 + 512 + 280 = 816 wide.
constexpr int kPageWidth = kLeft + kMapPixels + 280;
// The 56 pixels below the picture take the two lines of offset labels, whose baselines are at 640
// and 656 on a page 680 high.
constexpr int kPageHeight = kTop + kMapPixels + 56;
constexpr double kBitsPerByte = 8;

constexpr Rgb kEmpty{0xE8, 0xE8, 0xE8};
// The same grey as kEmpty, written for SVG: the picture takes one and the legend the other, so
// they must change together.
constexpr const char* kEmptyColour = "#e8e8e8";
constexpr const char* kTextColour = "#222222";
constexpr const char* kNoteColour = "#555555";

// The classes' colours, those of --plot's kinds where they meet, and
// their legends, in the order of count::ByteClass.
struct ClassLook {
  // The palette takes rgb and the legend takes colour, so both must name the same colour or the
  // legend misleads.
  Rgb rgb;
  const char* colour;
  const char* legend;
};
constexpr ClassLook kClassLooks[count::kByteClasses] = {
    {{0x00, 0x00, 0x00}, "#000000", "0x00"},
    {{0xFF, 0xFF, 0xFF}, "#ffffff", "0xFF"},
    {{0x00, 0x72, 0xB2}, "#0072b2", "printable ASCII 0x20-0x7E"},
    {{0xD5, 0x5E, 0x00}, "#d55e00", "other control codes 0x01-0x1F, 0x7F"},
    {{0x00, 0x9E, 0x73}, "#009e73", "0x80-0xFE"},
};

// From 0 bits (black) through purple, red and orange to 8 (pale yellow):
// brighter for more entropy.
constexpr Rgb kRampStops[] = {
    {0x00, 0x00, 0x04}, {0x57, 0x10, 0x6E}, {0xBC, 0x37, 0x54}, {0xF9, 0x8E, 0x09}, {0xFC, 0xFF, 0xA4}};
constexpr int kRampColours = 255;  // palette entries 1 to 255; 0 is a cell past the end

// Share runs from 0 for no entropy to 1 for 8 bits. The picture's palette and the legend's bar
// both take their colours here, so they agree.
Rgb rampColour(double share) { return colourAlong(kRampStops, share); }

// Entry 0 is the empty cell in both colourings and the real colours start at 1. paletteIndex
// relies on this layout, so the two must change together.
std::vector<Rgb> paletteFor(MapColouring colouring) {
  std::vector<Rgb> palette{kEmpty};
  if (colouring == MapColouring::byClass) {
    for (const ClassLook& look : kClassLooks) palette.push_back(look.rgb);
  } else {
    // Dividing by 254.0 spreads the colours over the whole ramp: i = 0 gives 0, 127 gives 0.5 and
    // 254 gives 1. A whole-number division would give 0 for every entry but the last.
    for (int i = 0; i < kRampColours; ++i) palette.push_back(rampColour(i / (kRampColours - 1.0)));
  }
  return palette;
}

std::uint8_t paletteIndex(const MapCell& cell, MapColouring colouring) {
  // A cell without bytes has no class and no entropy, so it is told apart by its length before
  // either is looked at.
  if (cell.length == 0) return 0;
  if (colouring == MapColouring::byClass) return static_cast<std::uint8_t>(1 + static_cast<int>(dominantClass(cell)));
  // Entropy must lie between 0 and 8 for the index to fit a byte: 0 bits gives 1, 4 bits gives 1 +
  // 127 = 128, and 8 bits gives 1 + 254 = 255.
  return static_cast<std::uint8_t>(1 + std::lround(cell.entropyBits / kBitsPerByte * (kRampColours - 1)));
}

// Two pixels a cell on the full map, whose picture rsvg-convert draws as
// it is; one on a coarser map, which the page scales up.
std::string mapPng(const MapInput& input) {
  const int pixelsPerCell = input.side == kMapSide ? kPixelsPerCell : 1;
  const int imagePixels = input.side * pixelsPerCell;
  // Filled with index 0, the empty colour, so the cells past the last one given need no drawing.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(imagePixels) * static_cast<std::size_t>(imagePixels), 0);
  for (std::size_t step = 0; step < input.cells.size(); ++step) {
    const Cell cell = hilbertCell(static_cast<std::int64_t>(step), input.side);
    const std::uint8_t index = paletteIndex(input.cells[step], input.colouring);
    for (int dy = 0; dy < pixelsPerCell; ++dy) {
      for (int dx = 0; dx < pixelsPerCell; ++dx) {
        const auto x = static_cast<std::size_t>(cell.column * pixelsPerCell + dx);
        const auto y = static_cast<std::size_t>(cell.row * pixelsPerCell + dy);
        // Pixels lie row by row from the top, one palette index each, while the loop outside runs
        // in file order: hilbertCell alone decides where a cell's bytes show.
        pixels[y * static_cast<std::size_t>(imagePixels) + x] = index;
      }
    }
  }
  return palettePng(imagePixels, imagePixels, pixels, paletteFor(input.colouring));
}

// The words go into the document as they are, so text from outside must pass through xmlText
// first, as the file name does in mapSvg. y is the baseline of the letters, not their top.
std::string text(int x, int y, const std::string& words, const char* style) {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " + style + ">" + words + "</text>\n";
}

constexpr const char* kTitleStyle = "font-size=\"16\" font-weight=\"bold\" fill=\"#222222\"";
constexpr const char* kNoteStyle = "font-size=\"12\" fill=\"#555555\"";
constexpr const char* kNoteEndStyle = "font-size=\"12\" fill=\"#555555\" text-anchor=\"end\"";

std::string offsetText(std::int64_t offset) { return "offset " + withThousands(offset); }

// Where the curve enters each quarter, and where it ends.
std::string offsetLabels(const MapInput& input) {
  // The bytes that a quarter of the curve covers: with 256 cells a side and 512 bytes a cell,
  // 65,536 / 4 * 512 = 8,388,608. The product starts as a 64-bit number, so large cells do not
  // overflow an int.
  const std::int64_t quarter = std::int64_t{input.side} * input.side / 4 * input.cellBytes;
  const std::int64_t start = input.range.offset;
  const std::int64_t end = start + input.range.length;
  // A quarter that the range does not reach is labelled with the range's end. With quarters of
  // 8,388,608 bytes and 10,000,000 bytes from offset 0, k = 1 gives 8,388,608 and k = 2 gives
  // 10,000,000.
  const auto at = [&](int k) { return offsetText(std::min(end, start + k * quarter)); };
  const int right = kLeft + kMapPixels;
  const int below = kTop + kMapPixels + 16;
  std::string svg = text(kLeft, kTop - 6, "start: " + at(0), kNoteStyle);
  svg += text(right, kTop - 6, "top right from " + at(1), kNoteEndStyle);
  svg += text(right, below, "bottom right from " + at(2), kNoteEndStyle);
  svg += text(kLeft, below, "bottom left from " + at(3), kNoteStyle);
  svg += text(kLeft, below + 16, "end: " + offsetText(end), kNoteStyle);
  return svg;
}

// y is the baseline of the words. The square starts 11 pixels above it and ends 3 below, which
// sets it level with the letters.
std::string swatch(int x, int y, const std::string& colour, const std::string& words) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y - 11) +
         "\" width=\"14\" height=\"14\" fill=\"" + colour + "\" stroke=\"#888888\"/>\n" +
         text(x + 22, y, words, kNoteStyle);
}

std::string legend(MapColouring colouring, std::int64_t cellBytes) {
  const int x = kLeft + kMapPixels + 24;
  int y = kTop + 12;
  std::string svg;
  if (colouring == MapColouring::byClass) {
    svg += text(x, y, "Most bytes of the cell:", kNoteStyle);
    for (const ClassLook& look : kClassLooks) svg += swatch(x, y += 22, look.colour, look.legend);
  } else {
    svg += text(x, y, "Entropy of the cell, bits per byte:", kNoteStyle);
    constexpr int kSteps = 32;
    constexpr int kBarHeight = 256;
    // The bar is 32 strips of 8 pixels, the highest entropy on top. Each takes the ramp's colour
    // at its own middle: the first has share 1 - 0.5 / 32, about 0.98.
    for (int i = 0; i < kSteps; ++i) {
      const double share = 1 - (i + 0.5) / kSteps;
      svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 12 + i * kBarHeight / kSteps) +
             "\" width=\"20\" height=\"" + std::to_string(kBarHeight / kSteps) + "\" fill=\"" +
             hexColour(rampColour(share)) + "\"/>\n";
    }
    // A label's baseline is 4 pixels below the level it marks, so the figure is centred on it: 4
    // bits is level with y + 140, the middle of the bar, and its baseline is y + 144. The 0 is
    // raised by 4 to end level with the bar's foot.
    for (const int bits : {8, 6, 4, 2, 0}) {
      svg += text(x + 28, y + 16 + (8 - bits) * kBarHeight / 8 - (bits == 0 ? 4 : 0), std::to_string(bits), kNoteStyle);
    }
    y += kBarHeight + 12;
    // A cell of n bytes holds at most n different values, so its entropy cannot pass log2(n): 6.00
    // bits for 64 bytes. From 256 bytes on the full 8 can be reached and the note is not needed.
    if (cellBytes < 256) {
      const std::string most = fixedDecimals(std::log2(static_cast<double>(cellBytes)), 2);
      svg += text(x, y += 22, "A cell of " + withThousands(cellBytes) + " " + std::string(bytesWord(cellBytes)),
                  kNoteStyle);
      svg += text(x, y += 16, "has at most " + most + " bits per byte.", kNoteStyle);
    }
  }
  svg += swatch(x, y + 22, kEmptyColour, "no bytes: past the end");
  return svg;
}

// The squares a titled map is overlaid with, at most this many a side: a
// title on every cell of a fine map would outweigh the picture.
constexpr int kMostTitledSquares = 32;

// Each square of cells the curve fills in one run (an aligned square of a
// Hilbert curve holds consecutive steps), titled with its offsets, the
// class most of its bytes are of and its entropy: what pointing at it
// shows.
std::string titledSquares(const MapInput& input) {
  // On the full map this gives 32 squares a side, each of 8 x 8 cells, 64 steps of the curve and
  // 16 x 16 pixels. The divisions leave no remainder because side is a power of two.
  const int squares = std::min(input.side, kMostTitledSquares);
  const int cellsASide = input.side / squares;
  const auto cellsEach = static_cast<std::size_t>(cellsASide) * static_cast<std::size_t>(cellsASide);
  const int pixels = kMapPixels / squares;
  const std::int64_t end = input.range.offset + input.range.length;
  // Opacity 0 keeps the squares unseen while the pointer still finds them; with a fill of none it
  // would pass through and no title would show.
  std::string svg = "<g fill=\"#000000\" fill-opacity=\"0\">\n";
  for (std::size_t first = 0; first < input.cells.size(); first += cellsEach) {
    MapCell square;
    double entropyTimesLength = 0;
    for (std::size_t step = first; step < std::min(input.cells.size(), first + cellsEach); ++step) {
      const MapCell& cell = input.cells[step];
      square.length += cell.length;
      // The square's entropy is the mean of its cells' entropies weighted by their lengths, not
      // the entropy of its bytes taken together, which the cells no longer tell.
      entropyTimesLength += cell.entropyBits * static_cast<double>(cell.length);
      for (std::size_t c = 0; c < count::kByteClasses; ++c) square.classes[c] += cell.classes[c];
    }
    // Without bytes there is nothing to title, and the mean below would divide by zero.
    if (square.length == 0) continue;
    // Holds because each cell but the last has cellBytes bytes. With 512 bytes a cell and a range
    // from offset 0, the square that starts at step 64 is titled 32,768 to 65,535, the last offset
    // included.
    const std::int64_t from = input.range.offset + static_cast<std::int64_t>(first) * input.cellBytes;
    const std::string title =
        "offsets " + withThousands(from) + " to " + withThousands(std::min(end, from + square.length) - 1) +
        ": most bytes " + kClassLooks[static_cast<std::size_t>(dominantClass(square))].legend + ", entropy " +
        fixedDecimals(entropyTimesLength / static_cast<double>(square.length), 2) + " bits per byte";
    // The curve may enter a square at a corner other than its top left. Dividing by cellsASide
    // drops the place inside the square: column 15 with 8 cells a side is square 1, drawn 16
    // pixels from the picture's left edge.
    const Cell at = hilbertCell(static_cast<std::int64_t>(first), input.side);
    svg += "<rect x=\"" + std::to_string(kLeft + at.column / cellsASide * pixels) + "\" y=\"" +
           std::to_string(kTop + at.row / cellsASide * pixels) + "\" width=\"" + std::to_string(pixels) +
           "\" height=\"" + std::to_string(pixels) + "\"><title>" + title + "</title></rect>\n";
  }
  return svg + "</g>\n";
}

}  // namespace

// Blocks must come in file order, since a cell's index is its step on the curve. A new cell starts
// once the last holds blocksPerCell_ blocks. Block 65,537 finds 65,536 full cells, which become
// 32,768 of two blocks each, and it opens the next.
void MapCells::addBlock(const BlockRecord& block) {
  if (cells_.empty() || blocksInLast_ == blocksPerCell_) {
    // Every cell is full: pairs of them become one, all full again.
    if (static_cast<std::int64_t>(cells_.size()) == kMapCells) halve();
    cells_.emplace_back();
    blocksInLast_ = 0;
  }
  addToLast(block);
}

void MapCells::addToLast(const BlockRecord& block) {
  MapCell& cell = cells_.back();
  const std::int64_t length = cell.length + block.length;
  // The mean so far is weighted by the old length, so the length is changed after it: 512 bytes at
  // 4 bits and 256 at 7 give (2,048 + 1,792) / 768 = 5 bits. When both are empty there is no mean
  // to take.
  if (length > 0) {
    cell.entropyBits =
        (cell.entropyBits * static_cast<double>(cell.length) + block.entropyBits * static_cast<double>(block.length)) /
        static_cast<double>(length);
  }
  cell.length = length;
  for (std::size_t c = 0; c < count::kByteClasses; ++c) cell.classes[c] += block.classes[c];
  ++blocksInLast_;
}

// Called when cells_ holds kMapCells cells, all full. That number is even, so the pairs leave none
// over. The cells move to a new vector, so a span got from cells() earlier no longer holds.
void MapCells::halve() {
  std::vector<MapCell> halved;
  halved.reserve(cells_.size());
  for (std::size_t i = 0; i + 1 < cells_.size(); i += 2) {
    MapCell cell = cells_[i];
    const MapCell& next = cells_[i + 1];
    const std::int64_t length = cell.length + next.length;
    cell.entropyBits =
        (cell.entropyBits * static_cast<double>(cell.length) + next.entropyBits * static_cast<double>(next.length)) /
        static_cast<double>(length);
    cell.length = length;
    for (std::size_t c = 0; c < count::kByteClasses; ++c) cell.classes[c] += next.classes[c];
    halved.push_back(cell);
  }
  cells_ = std::move(halved);
  blocksPerCell_ *= 2;
  blocksInLast_ = blocksPerCell_;
}

// The place of the largest count is itself the class, so the counts must stand in the order of
// count::ByteClass. A cell without bytes would give the first class, so callers test the length
// first.
count::ByteClass dominantClass(const MapCell& cell) {
  return static_cast<count::ByteClass>(std::max_element(cell.classes.begin(), cell.classes.end()) -
                                       cell.classes.begin());
}

// SVG paints in document order: the background comes first, and the titled squares come after the
// picture and its frame, so that they lie on top and meet the pointer.
std::string mapSvg(const MapInput& input) {
  const std::string name = input.fileName == "-" ? "standard input" : std::string(input.fileName);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
         std::to_string(kPageWidth) + "\" height=\"" + std::to_string(kPageHeight) + "\" viewBox=\"0 0 " +
         std::to_string(kPageWidth) + " " + std::to_string(kPageHeight) + "\" font-family=\"sans-serif\">\n";
  svg += "<title>Map of " + xmlText(name) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += text(kLeft, 28, "Map of " + xmlText(name), kTitleStyle);
  std::string facts = withThousands(input.range.length) + " bytes from " + offsetText(input.range.offset) + ", " +
                      withThousands(input.cellBytes) + " " + std::string(bytesWord(input.cellBytes)) + " a cell";
  svg += text(kLeft, 48, facts, kNoteStyle);
  svg +=
      text(kLeft, 66, "Read along a Hilbert curve: it starts at the top left and fills each quarter before the next,",
           kNoteStyle);
  svg += text(kLeft, 82, "every step to a neighbouring cell, so bytes close in the file stay close here.", kNoteStyle);
  const std::string uri = "data:image/png;base64," + base64Of(mapPng(input));
  // Pixelated scaling keeps cell edges sharp where a coarser map's picture is stretched to 512
  // pixels. The picture is given under both href and xlink:href, as older SVG readers know just
  // the second, which puts its base64 text in the document twice.
  svg += "<image x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kTop) + "\" width=\"" +
         std::to_string(kMapPixels) + "\" height=\"" + std::to_string(kMapPixels) +
         "\" style=\"image-rendering:pixelated\" href=\"" + uri + "\" xlink:href=\"" + uri + "\"/>\n";
  svg += "<rect x=\"" + std::to_string(kLeft - 1) + "\" y=\"" + std::to_string(kTop - 1) + "\" width=\"" +
         std::to_string(kMapPixels + 2) + "\" height=\"" + std::to_string(kMapPixels + 2) +
         "\" fill=\"none\" stroke=\"#888888\"/>\n";
  if (input.titledSquares) svg += titledSquares(input);
  svg += offsetLabels(input);
  svg += legend(input.colouring, input.cellBytes);
  return svg + "</svg>\n";
}

// A file still held when the object goes, as when the count stops before finish, is discarded
// rather than left behind.
MapFile::~MapFile() {
  if (file_.handle != platform::host::kNoFile) platform::host::discardNewFile(file_);
}

// The path and the colouring are kept for finish, which needs both once the cells are complete.
int MapFile::create(const std::string& outPath, MapColouring colouring) {
  outPath_ = outPath;
  colouring_ = colouring;
  return createPictureFile(outPath, file_);
}

int MapFile::finish(const RangeFacts& range, std::int64_t blockBytes) {
  MapInput input;
  input.fileName = range.name;
  input.range = range;
  // A view of cells_, not a copy: no block may be added until mapSvg has returned.
  input.cells = cells_.cells();
  // Each halving doubles the blocks in a cell: blocks of 512 bytes make cells of 1,024 after the
  // first and 2,048 after the second.
  input.cellBytes = blockBytes * cells_.blocksPerCell();
  input.colouring = colouring_;
  return keepPictureFile(file_, outPath_, mapSvg(input));
}

}  // namespace script
