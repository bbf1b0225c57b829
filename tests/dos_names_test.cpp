// The 8.3 rule both hosts share: each path component cut to 8.3, the DOS
// form upper-cased.
#include "platform/rules/dos_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(DosNames, EveryComponentIsCutTo83AndEverySeparatorKept) {
  std::string thirtyComponents;
  std::string thirtyShortened;
  for (int i = 0; i < 30; ++i) {
    thirtyComponents += "abcdefghijk.lmnop\\";
    thirtyShortened += "abcdefgh.lmn\\";
  }
  struct Case {
    std::string path, shortened, normalised;
  };
  const Case cases[] = {
      {"", "", ""},
      {"verylongfilename.text", "verylong.tex", "VERYLONG.TEX"},
      {"c:\\projects\\longdirectory.name\\readme", "c:\\projects\\longdire.nam\\readme",
       "C:\\PROJECTS\\LONGDIRE.NAM\\README"},
      {"a.b.c", "a.b.c", "A.B.C"},
      {".profile", ".pro", ".PRO"},
      {"..\\data\\x", "..\\data\\x", "..\\DATA\\X"},
      {"x:yyyyyyyyyy:z", "x:yyyyyyyy:z", "X:YYYYYYYY:Z"},
      {"::\\\\", "::\\\\", "::\\\\"},
      {std::string("nul\0padding.text", 16), std::string("nul\0padding.tex", 15), std::string("NUL\0PADDING.TEX", 15)},
      {std::string(65, 'q') + ".ext", "qqqqqqqq", "QQQQQQQQ"},  // the dot lies past the 64th character
      {"caf\x82.txt", "caf\x82.txt", "CAF\x82.TXT"},            // only a-z change case
      {thirtyComponents, thirtyShortened, ""},                  // at any length, past 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortenPathComponents(c.path), c.shortened) << c.path;
    if (!c.normalised.empty()) {
      EXPECT_EQ(normalisedDosName(c.path), c.normalised) << c.path;
    }
  }
}
