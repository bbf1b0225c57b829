// The key prompt.
#include "console/key_prompt.h"

#include "console/markup_writer.h"
#include "platform/pc_console.h"

namespace console {

// Draws a prompt, reads a key and erases the prompt. Zero coordinates are resolved before drawing,
// because drawing moves the cursor and the erasing needs the starting position.
std::uint8_t keyPrompt(int column, int row, char methodLetter, const platform::ShortString<255>& text) {
  if (column == 0) column = platform::cursorColumn();
  if (row == 0) row = platform::cursorRow();
  writeMarkup(column, row, methodLetter, text);
  std::uint8_t key = platform::waitKey();
  if (key == 0) key = platform::waitKey();
  platform::moveCursor(column, row);
  platform::clearToLineEnd();
  return key;
}

}  // namespace console
