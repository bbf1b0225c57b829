/*
 * Runs file specifications through normaliseFileName and compares the full name it returns and the
 * four parts it leaves behind in variables of the cmdline namespace. Those variables outlive the
 * call, so they must be read before the next specification is normalised, and one test depends on
 * what an earlier call left there. The remaining tests try the smaller helpers for extensions,
 * directories and shortened paths directly, and the lengths at which names are cut.
 */
#include "cmdline/file_name.h"

#include <gtest/gtest.h>

#include "platform/rules/dos_names.h"

using namespace cmdline;

TEST(FileName, NormalisesAndSplitsIntoTheFourFields) {
  struct Case {
    const char* specification;
    const char* defaultExt;
    const char* forcedExt;
    const char* result;
    const char* directory;
    const char* nameExt;
    const char* name;
    const char* ext;
  };
  // A default extension is added only where the last component has no dot, so "letter." stays as
  // it is, while a forced one replaces whatever follows the last dot and wins over the default.
  // Added extensions keep their case, as "X.txt" shows. The directory loses its closing backslash
  // except at a root, so "C:\DIR\" gives "C:\DIR" but "C:\" stays whole.
  const Case cases[] = {
      {"c:\\projects\\longdirectory.name\\readme", "", "", "C:\\PROJECTS\\LONGDIRE.NAM\\README",
       "C:\\PROJECTS\\LONGDIRE.NAM", "README", "README", ""},
      {"c:\\projects\\longdirectory.name\\readme", "TXT", "", "C:\\PROJECTS\\LONGDIRE.NAM\\README.TXT",
       "C:\\PROJECTS\\LONGDIRE.NAM", "README.TXT", "README", "TXT"},
      {"verylongfilename.text", "", "", "VERYLONG.TEX", "", "VERYLONG.TEX", "VERYLONG", "TEX"},
      {"verylongfilename.text", "", "BAK", "VERYLONG.BAK", "", "VERYLONG.BAK", "VERYLONG", "BAK"},
      {"a.b.c", "", "BAK", "A.B.BAK", "", "A.B.BAK", "A.B", "BAK"},
      {"C:\\MY.DIR\\FILE", "TXT", "", "C:\\MY.DIR\\FILE.TXT", "C:\\MY.DIR", "FILE.TXT", "FILE", "TXT"},
      {"letter.", "TXT", "", "LETTER.", "", "LETTER.", "LETTER", ""},
      {"letter.", "", "BAK", "LETTER.BAK", "", "LETTER.BAK", "LETTER", "BAK"},
      {"\\autoexec.bat", "", "", "\\AUTOEXEC.BAT", "\\", "AUTOEXEC.BAT", "AUTOEXEC", "BAT"},
      {"c:report.txt", "", "", "C:REPORT.TXT", "C:", "REPORT.TXT", "REPORT", "TXT"},
      {"C:\\", "", "", "C:\\", "C:\\", "", "", ""},
      {"C:\\DIR\\", "", "", "C:\\DIR\\", "C:\\DIR", "", "", ""},
      {"..\\data\\x", "", "", "..\\DATA\\X", "..\\DATA", "X", "X", ""},
      {".profile", "", "", ".PRO", "", ".PRO", "", "PRO"},
      {"abcdefghij.k", "", "", "ABCDEFGH.K", "", "ABCDEFGH.K", "ABCDEFGH", "K"},
      {"abcdefghijk", "TXT", "", "ABCDEFGH.TXT", "", "ABCDEFGH.TXT", "ABCDEFGH", "TXT"},
      {"x", "txt", "", "X.txt", "", "X.txt", "X", "txt"},
      {"C:\\DIR\\", "TXT", "", "C:\\DIR\\.TXT", "C:\\DIR", ".TXT", "", "TXT"},
      {"caf\x82.txt", "", "", "CAF\x82.TXT", "", "CAF\x82.TXT", "CAF\x82", "TXT"},  // only a-z change
      {"a.b", "TXT", "BAK", "A.BAK", "", "A.BAK", "A", "BAK"},
  };
  for (const Case& c : cases) {
    // This call fills the four variables, so it has to come before the checks that read them.
    EXPECT_EQ(normaliseFileName(c.specification, c.defaultExt, c.forcedExt).view(), c.result) << c.specification;
    EXPECT_EQ(normalisedDirectory.view(), c.directory) << c.specification;
    EXPECT_EQ(normalisedNameExt.view(), c.nameExt) << c.specification;
    EXPECT_EQ(normalisedName.view(), c.name) << c.specification;
    EXPECT_EQ(normalisedExt.view(), c.ext) << c.specification;
  }
}

// The first call puts known values in the fields; the second returns an empty name, adds neither
// extension and must not clear them.
TEST(FileName, AnEmptySpecificationLeavesTheFieldsAsTheyWere) {
  normaliseFileName("c:\\dir\\name.ext", "", "");
  EXPECT_EQ(normaliseFileName("", "TXT", "BAK").view(), "");
  EXPECT_EQ(normalisedDirectory.view(), "C:\\DIR");
  EXPECT_EQ(normalisedNameExt.view(), "NAME.EXT");
  EXPECT_EQ(normalisedName.view(), "NAME");
  EXPECT_EQ(normalisedExt.view(), "EXT");
}

TEST(FileName, AComponentIsCutTo64BeforeItsDotIsLookedFor) {
  // The first 64 characters are all q, so the dot is lost and no extension is left. With 62 q the
  // cut keeps ".e", and with 63 it keeps the bare dot.
  const std::string sixtyNine = std::string(65, 'q') + ".ext";
  EXPECT_EQ(normaliseFileName(sixtyNine, "", "").view(), "QQQQQQQQ");
  EXPECT_EQ(normaliseFileName(std::string(62, 'q') + ".ext", "", "").view(), "QQQQQQQQ.E");
  EXPECT_EQ(normaliseFileName(std::string(63, 'q') + ".ext", "", "").view(), "QQQQQQQQ.");
}

TEST(FileName, ExtensionRuleLooksAtMost64CharactersPastTheDot) {
  // The position counts from 1 and is set even when the answer is false: "dir.x\file" reports the
  // dot at 4, but the backslash after it means the file itself has no extension. Zero means no dot
  // at all. In the last case 64 letters push the backslash out of reach, so the dot counts.
  std::size_t dot = 0;
  EXPECT_TRUE(platform::hasExtension("a.b", dot));
  EXPECT_EQ(dot, 2u);
  EXPECT_FALSE(platform::hasExtension("dir.x\\file", dot));
  EXPECT_EQ(dot, 4u);
  EXPECT_FALSE(platform::hasExtension("plain", dot));
  EXPECT_EQ(dot, 0u);
  EXPECT_TRUE(platform::hasExtension("a." + std::string(64, 'b') + "\\c", dot));
}

TEST(FileName, PartsOfNames) {
  EXPECT_EQ(directoryOf("C:\\DOS\\X").view(), "C:\\DOS");
  EXPECT_EQ(directoryOf("C:X").view(), "C:");
  EXPECT_EQ(directoryOf("X").view(), "");
  EXPECT_EQ(nameWithExtensionOf(std::string(100, 'n')).length(), 64u);
  EXPECT_EQ(extensionOf("NAME.LONGER").view(), "LON");
  EXPECT_EQ(withDefaultExtension("NAME", "").view(), "NAME.");
  EXPECT_EQ(withForcedExtension("A.B.C", "D").view(), "A.B.D");
  EXPECT_EQ(shortenPath("::\\\\").view(), "::\\\\");  // separators copied, empty components stay empty
}

TEST(FileName, OverlongSpecificationsAreCutNotOverrun) {
  const std::string huge(1000, 'z');
  EXPECT_EQ(normaliseFileName(huge, "", "").view(), "ZZZZZZZZ");
  std::string manyComponents;
  // Each component shrinks to "abcdefgh.mno\", 13 characters, so a hundred of them still come to
  // 1300, far past the 255 allowed.
  for (int i = 0; i < 100; ++i) manyComponents += "abcdefghijkl.mnop\\";
  EXPECT_LE(normaliseFileName(manyComponents, "TXT", "").length(), 255u);
  EXPECT_LE(normalisedDirectory.length(), 67u);
}
