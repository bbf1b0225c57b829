// The picture of a count as one SVG document: the 256 counts as bars on a
// linear and on a logarithmic scale, coloured by kind of byte (control
// codes, printable ASCII, 128 and up), and the entropy along the file as
// a line over the offset; the file's name and size in the title.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script/edges.h"
#include "script/entropy_line.h"

namespace script {

struct PlotInput {
  std::string_view fileName;  // as the user typed it; "-" is standard input
  std::int64_t size = 0;      // the bytes counted
  std::int64_t offset = 0;    // where they start in the input
  bool pastEnd = false;       // the offset lies at or past the input's end: nothing counted
  std::array<std::int64_t, 256> counts{};
  std::span<const EntropySpan> entropy;  // in file order, none for no bytes
  std::int64_t blockBytes = 0;           // what one block of the entropy line holds
  std::int64_t blocksPerSpan = 1;        // blocks behind each span
  std::span<const Edge> edges;           // as --edges finds them by default, in file order
  std::int64_t edgesLeftOut = 0;         // found beyond those
  bool logBarsTitled = false;            // the logarithmic panel's bars titled with their counts too
};

// The whole document, UTF-8, well-formed XML. The name is shown as typed,
// with control characters and bytes that are no UTF-8 as escapes.
std::string svgPicture(const PlotInput& input);

// `text` as XML character data or an attribute value: markup characters
// as entities, and everything XML may not hold shown as messages show it.
std::string xmlText(std::string_view text);

}  // namespace script
