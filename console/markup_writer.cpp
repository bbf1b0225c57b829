// The markup writer: one scan of the text, two highlight methods.
#include "console/markup_writer.h"

#include "console/attributes.h"
#include "platform/pc_console.h"

namespace console {

// Scans the text once, acting on two-character marks and writing other characters as they come,
// including a backslash that starts no mark. The attribute at entry goes into the shared
// savedAttribute, which the reverse-video highlight also uses.
void writeMarkup(int column, int row, char methodLetter, const platform::ShortString<255>& text) {
  savedAttribute = platform::textAttribute;
  if (column == 0) column = platform::cursorColumn();
  if (row == 0) row = platform::cursorRow();
  platform::moveCursor(column, row);
  bool highlightOn = false;
  const bool useIntensity = videoSegment != monochromeVideoSegment && platform::upcase(methodLetter) == 'H';
  const std::size_t length = text.length();
  std::size_t at = 1;
  while (at <= length) {
    const char here = text.at(at);
    const char next = at < length ? text.at(at + 1) : '\0';
    if (here == '\\' && at < length && next == '@') {
      platform::writeLine();
      at += 2;
    } else if (here == '\\' && at < length && next == '!') {
      highlightOn = !highlightOn;
      if (useIntensity) {
        highlightOn ? platform::highIntensity() : platform::lowIntensity();
      } else {
        // reverseVideo saves again, but the highlight is off at that moment, so it stores the
        // entry attribute once more.
        highlightOn ? reverseVideo() : restoreAttribute();
      }
      at += 2;
    } else {
      platform::writeChar(here);
      at += 1;
    }
  }
  // Ends a highlight that the text left switched on.
  platform::textAttribute = savedAttribute;
}

void initMarkupWriter() { detectVideoSegment(); }

}  // namespace console
