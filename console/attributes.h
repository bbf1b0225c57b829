// Fixed changes of the console's text attribute (colours, blink, reverse
// video) and the video adapter seen at start-up.
#pragma once

#include <cstdint>

namespace console {

constexpr std::uint16_t colourVideoSegment = 0xB800;
constexpr std::uint16_t monochromeVideoSegment = 0xB000;

// Written by reverseVideo and by writeMarkup at its entry; one variable
// for both, so a markup call overwrites what reverseVideo saved.
extern std::uint8_t savedAttribute;
extern std::uint16_t videoSegment;

void splitAttribute(std::uint8_t& foreground, std::uint8_t& background);  // bits 0-2, bits 4-6
void composeAttribute(std::uint8_t background, std::uint8_t foreground);  // background*16 | foreground
void flipBlink();                                                         // bit 7 inverted
void reverseVideo();      // saves, then foreground and background change places
void restoreAttribute();  // back to savedAttribute
void detectVideoSegment();

}  // namespace console
