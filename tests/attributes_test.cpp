#include "console/attributes.h"

#include <gtest/gtest.h>

#include "platform/pc_console.h"

using namespace console;
using platform::textAttribute;

TEST(Attributes, ReverseVideoSwapsColoursAndRestoreGivesBackEveryBit) {
  struct Case {
    std::uint8_t before, after;
  };
  for (const Case& c : {Case{0x07, 0x70}, Case{0x1F, 0x71}, Case{0x70, 0x07}, Case{0x8E, 0x60}, Case{0xFF, 0x77}}) {
    textAttribute = c.before;
    reverseVideo();
    EXPECT_EQ(textAttribute, c.after) << int(c.before);
    EXPECT_EQ(savedAttribute, c.before);
    restoreAttribute();
    EXPECT_EQ(textAttribute, c.before);
  }
}

TEST(Attributes, SplitReportsColoursOnlyAndComposeBuildsTheByte) {
  textAttribute = 0xDA;  // blink, background 5, intensity, foreground 2
  std::uint8_t foreground = 99;
  std::uint8_t background = 99;
  splitAttribute(foreground, background);
  EXPECT_EQ(foreground, 2);
  EXPECT_EQ(background, 5);
  EXPECT_EQ(textAttribute, 0xDA);
  composeAttribute(3, 6);  // background first
  EXPECT_EQ(textAttribute, 0x36);
  composeAttribute(background, foreground);
  EXPECT_EQ(textAttribute, 0x52);  // the colours of 0xDA back, intensity and blink gone
}

TEST(Attributes, FlipBlinkTwiceIsTheStart) {
  textAttribute = 0x07;
  flipBlink();
  EXPECT_EQ(textAttribute, 0x87);
  flipBlink();
  EXPECT_EQ(textAttribute, 0x07);
}

// Mode 7 alone is the monochrome adapter's text mode; the PC's other
// modes (the colour text modes 0-3, graphics modes) keep the colour segment.
TEST(Attributes, OnlyVideoMode7IsTheMonochromeSegment) {
  for (int mode = 0; mode < 256; ++mode) {
    EXPECT_EQ(videoSegmentFor(static_cast<std::uint8_t>(mode)), mode == 7 ? monochromeVideoSegment : colourVideoSegment)
        << mode;
  }
  videoSegment = 0;
  detectVideoSegment();
  EXPECT_EQ(videoSegment, videoSegmentFor(platform::queryVideoMode()));
}
