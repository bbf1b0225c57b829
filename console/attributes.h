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

// splitAttribute gives the foreground first and composeAttribute takes the
// background first: the DOS toolkit's own orders, which reverseVideo uses to
// swap the colours by passing what it was given straight on.
// foreground := bits 0-2, background := bits 4-6; the attribute stays.
void splitAttribute(std::uint8_t& foreground, std::uint8_t& background);
// attribute := background * 16 | foreground.
void composeAttribute(std::uint8_t background, std::uint8_t foreground);
// Bit 7 inverted.
void flipBlink();
// Saves the attribute, then foreground and background change places.
void reverseVideo();
// Back to savedAttribute.
void restoreAttribute();
// videoSegment := the segment of the video mode queryVideoMode reports.
void detectVideoSegment();
// The text-mode video buffer's segment in a video mode: monochrome for
// mode 7, colour for every other.
std::uint16_t videoSegmentFor(std::uint8_t videoMode);

}  // namespace console
