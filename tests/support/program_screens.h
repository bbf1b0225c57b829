// The screens the whole-program tests expect: the banner, the bars, the
// views' headers and lines, composed into whole headless screens.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

inline std::string repeat(const std::string& piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

inline const std::vector<std::string> kBanner = {
    "╔═ TALLOX " + repeat("═", 39) + " (c) The Tallox developers ═╗",
    "║  V1.0     Counts each of the 256 byte values in one file" + std::string(19, ' ') + "║",
    "╚═ 20.12.26 " + repeat("═", 39) + " Byte frequency analyser ═╝",
};

inline const std::string kEscBar = " ESC-exit";
inline const std::string kPagingBar = " ESC-exit    ↓ -more";
inline const std::string kMenuBar = " ESC-exit  or  display by  Frequency  AsciiCode  Both";

inline const std::string kFrequencyHeader[] = {" Frequency    Char    Ascii code", " ---------   ------   ----------"};
inline const std::string kCodeHeader[] = {" Ascii code     Char      Frequency", " ----------    ------     ---------"};
inline const std::string kBothHeader[] = {" Frequency    Char      Ascii            Ascii     Char      Frequency",
                                          " ---------   ------     -----            -----    ------     ---------"};

// A whole headless screen from its non-blank rows, trailing spaces removed.
inline std::string screen(const std::map<int, std::string>& rows) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    auto found = rows.find(row);
    std::string line = found == rows.end() ? std::string() : found->second;
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

// The banner, row 4 and the given window rows (window row r is screen row r + 4).
inline std::string viewScreen(const std::string& row4, const std::map<int, std::string>& windowRows) {
  std::map<int, std::string> rows{{1, kBanner[0]}, {2, kBanner[1]}, {3, kBanner[2]}, {4, row4}};
  for (const auto& [row, text] : windowRows) rows[row + 4] = text;
  return screen(rows);
}

inline std::string letterName(char c) { return std::string("   ") + c + "   "; }

inline std::string frequencyLine(long long count, const std::string& name, int code) {
  char line[64];
  std::snprintf(line, sizeof line, "%8lld     %s     %3d", count, name.c_str(), code);
  return line;
}

inline std::string codeLine(long long count, const std::string& name, int code) {
  char line[64];
  std::snprintf(line, sizeof line, "    %3d        %s   %8lld", code, name.c_str(), count);
  return line;
}

inline std::string bothLine(long long leftCount, const std::string& leftName, int leftCode, long long rightCount,
                            const std::string& rightName, int rightCode) {
  char line[96];
  std::snprintf(line, sizeof line, "%8lld     %s     %3d%8s%7s%3d     %s   %8lld", leftCount, leftName.c_str(),
                leftCode, "", "", rightCode, rightName.c_str(), rightCount);
  return line;
}

}  // namespace testing_support
