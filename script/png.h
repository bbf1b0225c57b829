// A PNG image of palette colours, for pictures embedded in SVG: written
// whole here, its pixels in stored (uncompressed) deflate blocks, so it
// needs no compression library.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace script {

using Rgb = std::array<std::uint8_t, 3>;

// The PNG file of a `width` x `height` image whose pixel (x, y) is colour
// palette[pixels[y * width + x]], rows from the top; at most 256 colours.
std::string palettePng(int width, int height, std::span<const std::uint8_t> pixels, std::span<const Rgb> palette);

}  // namespace script
