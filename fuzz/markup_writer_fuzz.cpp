// Text, position, method, attribute and window: the cursor stays inside
// the window, nothing outside it changes, the attribute comes back.
#include <cstdint>
#include <string_view>

#include "console/markup_writer.h"
#include "fuzz/fuzz_check.h"
#include "platform/pc_console.h"

// Blanks the screen, takes window, attribute, position and method from the first 8 input bytes and
// writes the rest as text. The cursor, attribute and outside cells are then compared with what was
// set up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // Screen state outlives a call, so what the previous input drew must go before the outside cells
  // can be checked.
  platform::setWindow(1, 1, platform::screenWidth, platform::screenHeight);
  platform::textAttribute = 0x07;
  platform::clearScreen();
  platform::setWindow(data[0] % 82, data[1] % 27, data[2] % 82, data[3] % 27);
  // The input may ask for edges of 0 or left beyond right, so the checks use the window actually
  // in force.
  const platform::Window window = platform::currentWindow();
  platform::textAttribute = data[4];
  const std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);
  console::writeMarkup(data[5] % 90, data[6] % 30, static_cast<char>(data[7]), platform::ShortString<255>(text));
  FUZZ_CHECK(platform::textAttribute == data[4]);
  // Cursor positions count from the window's corner: columns 10 to 20 allow 1 to 11.
  FUZZ_CHECK(platform::cursorColumn() >= 1 && platform::cursorColumn() <= window.right - window.left + 1);
  FUZZ_CHECK(platform::cursorRow() >= 1 && platform::cursorRow() <= window.bottom - window.top + 1);
  for (int row = 1; row <= platform::screenHeight; ++row) {
    for (int column = 1; column <= platform::screenWidth; ++column) {
      const bool inside = column >= window.left && column <= window.right && row >= window.top && row <= window.bottom;
      if (inside) continue;
      FUZZ_CHECK(platform::cellAt(column, row).code == ' ' && platform::cellAt(column, row).attribute == 0x07);
    }
  }
  return 0;
}
