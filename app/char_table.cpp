// Display names: a word for some codes, a caret form for the other
// control codes, the character itself for the rest.
#include "app/char_table.h"

namespace app {
namespace {

// Gives a 256-row table its codes, zero counts and fixed-width names. buildCharTable asks
// displayName for each name, which tries the word list first and falls back to the caret or plain
// form. Both forms put three characters on either side of one, so a name is 7 wide: code 1 becomes
// "  ^A   ", as 1 + 64 is 'A'.
platform::ShortString<7> controlForm(int code) {
  platform::ShortString<7> name("  ^");
  name.append(static_cast<char>(code + 64));
  name.append("   ");
  return name;
}

platform::ShortString<7> characterForm(int code) {
  platform::ShortString<7> name("   ");
  name.append(static_cast<char>(code));
  name.append("   ");
  return name;
}

// Null means the code has no word of its own. The words carry their padding to 7 characters,
// because the views add none.
const char* wordName(int code) {
  switch (code) {
    case 0: return " Null  ";
    case 7: return " Bell  ";
    case 8: return "BackSp ";
    case 9: return "  Tab  ";
    case 10: return "LineFd ";
    case 11: return "  ^K   ";
    case 12: return "FormFd ";
    case 13: return " C.Ret.";
    case 26: return "  EOF  ";
    case 27: return "Escape ";
    case 32: return " Space ";
    case 39: return "R.Apos ";
    case 44: return " Comma ";
    case 45: return " Dash  ";
    case 46: return "Period ";
    case 95: return "UnderLn";
    case 96: return "L.Apos ";
    case 127: return "RubOut ";
    case 255: return " Blank ";
    default: return nullptr;
  }
}

platform::ShortString<7> displayName(int code) {
  // The word must win over the forms: code 32 would otherwise show as seven blanks.
  if (const char* word = wordName(code)) return platform::ShortString<7>(word);
  return code < 32 ? controlForm(code) : characterForm(code);
}

}  // namespace

void buildCharTable(CharTable& table) {
  for (int k = 1; k <= 256; ++k) {
    table.row(k).code = static_cast<std::uint8_t>(k - 1);
    table.row(k).count = 0;
  }
  for (int k = 1; k <= 256; ++k) table.row(k).name = displayName(k - 1);
}

}  // namespace app
