// The result views (by frequency, by code, both side by side), paged 18
// lines at a time in the window, and the menu bar that switches them.
#pragma once

#include <cstdint>
#include <string>

#include "app/char_table.h"

namespace app {

enum ViewMode { viewBoth = 1, viewByCode = 2, viewByFrequency = 3 };

// Shows the view of firstKey, then whatever is picked at the menu bar;
// Escape there ends the program with exit code 0.
[[noreturn]] void runViewMenu(const CharTable& codeTable, const CharTable& sortedTable, std::uint8_t firstKey);

std::uint8_t askViewChoice();
void showSingleView(const CharTable& codeTable, const CharTable& sortedTable, ViewMode mode);
void showBothView(const CharTable& codeTable, const CharTable& sortedTable);
void startViewPage(ViewMode mode);
void writeViewHeader(int mode);
void checkPageBreak(ViewMode mode, std::uint8_t& viewKey);
// Row k of the tables the running view was handed (sortedTable for the
// frequency line, codeTable for the code line), or nothing for a count of 0.
void writeFrequencyRow(int k);
void writeCodeRow(int k);

// A count in its 8-character field: digits up to 99,999,999, beyond that
// rounded to thousands (K), millions (M), billions (G) or trillions (T),
// so that it always fits.
std::string countField(std::int64_t count);

}  // namespace app
