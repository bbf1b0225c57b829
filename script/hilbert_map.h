// --map OUT: the range laid along a Hilbert curve through 256 x 256 cells,
// each cell a run of consecutive bytes coloured by the class most of its
// bytes are of, or by its entropy; one SVG document with the cells as an
// embedded PNG, a legend and the offsets where the curve starts, turns
// into each quarter and ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "count/byte_classes.h"
#include "platform/host.h"
#include "script/results.h"

namespace script {

enum class MapColouring { byClass, byEntropy };

constexpr int kMapSide = 256;
constexpr std::int64_t kMapCells = std::int64_t{kMapSide} * kMapSide;

struct MapCell {
  std::int64_t length = 0;  // 0: past the range's end
  count::ClassCounts classes{};
  double entropyBits = 0;
};

// The cells, from the blocks of the count in file order. A block is a
// cell; when more come than the map has cells (a stream, whose length was
// not known), every two cells become one: their classes added, their
// entropy the mean of theirs by length.
class MapCells {
 public:
  void addBlock(const BlockRecord& block);
  std::span<const MapCell> cells() const { return cells_; }
  std::int64_t blocksPerCell() const { return blocksPerCell_; }

 private:
  void addToLast(const BlockRecord& block);
  void halve();

  std::vector<MapCell> cells_;
  std::int64_t blocksPerCell_ = 1;
  std::int64_t blocksInLast_ = 0;
};

// The class most of a cell's bytes are of (the first of equal ones).
count::ByteClass dominantClass(const MapCell& cell);

struct MapInput {
  std::string_view fileName;  // as the user typed it; "-" is standard input
  RangeFacts range;
  std::span<const MapCell> cells;  // in file order, at most kMapCells
  std::int64_t cellBytes = 0;      // what each cell but the last holds
  MapColouring colouring = MapColouring::byClass;
  int side = kMapSide;         // cells a side, a power of two: side^2 at least the cells
  bool titledSquares = false;  // an SVG square over each run of cells, its title what it holds
};

// The whole document, UTF-8, well-formed XML, under 2 MiB.
std::string mapSvg(const MapInput& input);

// The map's file, made before the count and named once written, as the
// picture of --plot is (script/plot.h); never a file being counted.
class MapFile {
 public:
  MapFile() = default;
  ~MapFile();
  MapFile(const MapFile&) = delete;
  MapFile& operator=(const MapFile&) = delete;

  // 0, or the failure reported ("tallox: OUT: cannot write: reason") and
  // 160: no picture can be made there (an OUT that is an input is
  // refused before, with every other output).
  int create(const std::string& outPath, MapColouring colouring);
  void addBlock(const BlockRecord& block) { cells_.addBlock(block); }
  // 0, or the failure reported and 160.
  int finish(const RangeFacts& range, std::int64_t blockBytes);

 private:
  std::string outPath_;
  MapColouring colouring_ = MapColouring::byClass;
  platform::host::NewFile file_;
  MapCells cells_;
};

}  // namespace script
