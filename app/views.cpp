// The views and the view menu.
#include "app/views.h"

#include "console/key_prompt.h"
#include "console/markup_writer.h"
#include "platform/pc_console.h"
#include "platform/pc_keys.h"
#include "platform/runtime.h"

namespace app {
namespace {

// Shows the counts page by page and lets the user switch between three views until Escape ends the
// program. runViewMenu starts a view; the view notes its tables, draws a page and writes rows, and
// checkPageBreak stops it when the page is full. The viewKey passed by reference carries Escape
// from the paging prompt back to the view's loop. Data stay above the bar row, which holds the
// prompts.
constexpr int kBarRow = 21;
constexpr int kLastDataRow = 20;
constexpr int kPromptColumn = 13;

const char kEscBar[] = "\\! ESC\\!-exit";
const char kPagingPrompt[] = "\\! \x19 \\!-more";
const char kMenuBar[] = "\\! ESC\\!-exit  or  display by \\! F\\!requency \\! A\\!sciiCode \\! B\\!oth";

// The tables the views read while they run: each view notes the two it
// is handed as it starts, and every line it writes reads them from here.
const CharTable* shownCodeTable = nullptr;
const CharTable* shownSortedTable = nullptr;

// Must run before any row is written, as the row writers follow these pointers without a check.
// Only addresses are kept, so the tables must outlive the view.
void showTables(const CharTable& codeTable, const CharTable& sortedTable) {
  shownCodeTable = &codeTable;
  shownSortedTable = &sortedTable;
}

std::string codeField(std::uint8_t code) { return platform::numberToText(code, 3); }

std::string frequencyPiece(const CharEntry& entry) {
  return countField(entry.count) + "     " + entry.name.str() + "     " + codeField(entry.code);
}

// `gap` spaces stand between the code and the name.
std::string codePiece(const CharEntry& entry, std::size_t gap) {
  return codeField(entry.code) + std::string(gap, ' ') + entry.name.str() + "   " + countField(entry.count);
}

// Row k of the frequency order on the left, row i of the code order on the right.
void writeBothRow(int k, int i) {
  // The left part takes 28 columns, the gap 15 and the right part 26: 69 in all, so a pair fits on
  // one 80-column line and the page break can count by rows.
  platform::writeText(frequencyPiece(shownSortedTable->row(k)) + std::string(8, ' '));
  platform::writeLine(std::string(7, ' ') + codePiece(shownCodeTable->row(i), 5));
}

}  // namespace

// Keeps a count within 8 characters: up to 99,999,999 in digits, above that rounded with a unit.
// 123,456,789 is 123,456 thousands with 789 left over, which rounds up to 123457K.
std::string countField(std::int64_t count) {
  constexpr std::int64_t kLargestInDigits = 99'999'999;
  if (count <= kLargestInDigits) return platform::numberToText(count, 8);
  // Choose the unit after rounding, so that 9,999,999,999 becomes 10000M
  // rather than a 9-character 10000000K.
  std::int64_t unit = 1;
  for (const char suffix : {'K', 'M', 'G', 'T'}) {
    unit *= 1000;
    // Rounds by the remainder, because adding half a unit to the count first could overflow near
    // the top of the 64-bit range.
    const std::int64_t rounded = count / unit + (count % unit >= unit / 2 ? 1 : 0);
    // The largest 64-bit count is 9223372T, so the last unit still fits in 7 digits and the loop
    // returns for every count.
    if (rounded <= 9'999'999 || suffix == 'T') return platform::numberToText(rounded, 7) + suffix;
  }
  return std::string();
}

void runViewMenu(const CharTable& codeTable, const CharTable& sortedTable, std::uint8_t firstKey) {
  std::uint8_t viewKey = 0;
  do {
    // 0 marks the first time round. askViewChoice never returns 0, so firstKey is used just once.
    viewKey = viewKey == 0 ? firstKey : askViewChoice();
    switch (viewKey) {
      case 'F': showSingleView(codeTable, sortedTable, viewByFrequency); break;
      case 'A': showSingleView(codeTable, sortedTable, viewByCode); break;
      case 'B': showBothView(codeTable, sortedTable); break;
      default: break;
    }
  } while (viewKey != platform::kEscapeKey);
  platform::moveCursor(1, platform::cursorRow() - 1);
  platform::terminate(0);
}

// Other keys are ignored and the prompt is shown again; upcase makes lower-case letters count too.
std::uint8_t askViewChoice() {
  for (;;) {
    const std::uint8_t key =
        static_cast<std::uint8_t>(platform::upcase(static_cast<char>(console::keyPrompt(1, kBarRow, 'r', kMenuBar))));
    if (key == platform::kEscapeKey || key == 'A' || key == 'B' || key == 'F') return key;
  }
}

// Escape at the paging prompt ends only this view, as viewKey is local; the menu then asks again.
void showSingleView(const CharTable& codeTable, const CharTable& sortedTable, ViewMode mode) {
  showTables(codeTable, sortedTable);
  std::uint8_t viewKey = 0;
  startViewPage(mode);
  for (int i = 1; i <= 256 && viewKey != platform::kEscapeKey; ++i) {
    // Runs from row 256 down to 1. The sorted table has its smallest counts first, so this shows
    // the largest first; the code view likewise starts at code 255.
    const int k = 257 - i;
    if (mode == viewByFrequency) {
      writeFrequencyRow(k);
    } else {
      writeCodeRow(k);
    }
    checkPageBreak(mode, viewKey);
  }
}

void showBothView(const CharTable& codeTable, const CharTable& sortedTable) {
  showTables(codeTable, sortedTable);
  std::uint8_t viewKey = 0;
  startViewPage(viewBoth);
  for (int i = 1; i <= 256 && viewKey != platform::kEscapeKey; ++i) {
    // The left side falls from the largest count while the right side rises from code 0. Unlike
    // the single views, this one writes rows with a count of 0.
    writeBothRow(257 - i, i);
    checkPageBreak(viewBoth, viewKey);
  }
}

void startViewPage(ViewMode mode) {
  platform::clearScreen();
  console::writeMarkup(1, kBarRow, 'r', kEscBar);
  platform::moveCursor(1, 1);
  writeViewHeader(mode);
}

// Each header takes two lines, so data start on row 3 and a page holds 18 rows, 3 to 20.
void writeViewHeader(int mode) {
  switch (mode) {
    case viewBoth:
      platform::writeLine(" Frequency    Char      Ascii            Ascii     Char      Frequency");
      platform::writeLine(" ---------   ------     -----            -----    ------     ---------");
      break;
    case viewByCode:
      platform::writeLine(" Ascii code     Char      Frequency");
      platform::writeLine(" ----------    ------     ---------");
      break;
    case viewByFrequency:
      platform::writeLine(" Frequency    Char    Ascii code");
      platform::writeLine(" ---------   ------   ----------");
      break;
    default: break;
  }
}

// writeLine leaves the cursor below the row it wrote, so the prompt comes once row 20 is filled. A
// row skipped for its zero count does not move the cursor and cannot bring up a second prompt.
void checkPageBreak(ViewMode mode, std::uint8_t& viewKey) {
  if (platform::cursorRow() <= kLastDataRow) return;
  viewKey = console::keyPrompt(kPromptColumn, kBarRow, 'r', kPagingPrompt);
  // After Escape the page stays as it is, and the caller's loop ends on viewKey.
  if (viewKey != platform::kEscapeKey) startViewPage(mode);
}

void writeFrequencyRow(int k) {
  const CharEntry& entry = shownSortedTable->row(k);
  if (entry.count > 0) platform::writeLine(frequencyPiece(entry));
}

void writeCodeRow(int k) {
  const CharEntry& entry = shownCodeTable->row(k);
  if (entry.count > 0) platform::writeLine("    " + codePiece(entry, 8));
}

}  // namespace app
