// The attribute module.
#include "console/attributes.h"

#include "platform/pc_console.h"

namespace console {

std::uint8_t savedAttribute = 0;
std::uint16_t videoSegment = colourVideoSegment;

namespace {
constexpr std::uint8_t kMonochromeTextMode = 7;
}

void splitAttribute(std::uint8_t& foreground, std::uint8_t& background) {
  foreground = platform::textAttribute & 0x07;
  background = (platform::textAttribute >> 4) & 0x07;
}

// A background above 15 does not fit the byte; its high bits are lost.
void composeAttribute(std::uint8_t background, std::uint8_t foreground) {
  platform::textAttribute = static_cast<std::uint8_t>(background * 16 | foreground);
}

void flipBlink() { platform::textAttribute ^= 0x80; }

// The colours change places, since split's foreground goes in as compose's
// background; intensity and blink are 0 afterwards.
void reverseVideo() {
  savedAttribute = platform::textAttribute;
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  splitAttribute(foreground, background);
  composeAttribute(foreground, background);
}

void restoreAttribute() { platform::textAttribute = savedAttribute; }

void detectVideoSegment() { videoSegment = videoSegmentFor(platform::queryVideoMode()); }

std::uint16_t videoSegmentFor(std::uint8_t videoMode) {
  return videoMode == kMonochromeTextMode ? monochromeVideoSegment : colourVideoSegment;
}

}  // namespace console
