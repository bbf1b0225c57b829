// The whole program, run headless under wine, in what only Windows has:
// its path forms.
#include <gtest/gtest.h>

#include "tests/support/program_runner.h"

using testing_support::ProgramRun;
using testing_support::screenRow;

namespace {

using WindowsProgramTest = testing_support::ScratchDirectoryTest;

}  // namespace

TEST_F(WindowsProgramTest, WindowsPathFormsReachTheirFile) {
  // Each file has a different length, 1 to 4 bytes, so the count in an expected row tells which
  // file was really reached.
  dir.file("notes.txt", "1");
  dir.file("my file.txt", "22");
  dir.file("docs/a.txt", "333");
  // Both name parts exceed 8.3, so the row shows VERYLONG.TEX while only the full name opens the 4
  // bytes.
  dir.file("docs/verylongfilename.text", "4444");
  // Rows with 0 find their file, rows with 2 do not; in the last, an existing second argument
  // doesn't rescue the missing first.
  expectNamings({
      {{"Z:" + dir.path() + "/notes.txt"}, 0, "Z:\\TMP\\TALLOX-T\\NOTES.TXT   1 bytes"},
      {{"my file.txt"}, 0, "MYFILE.TXT   2 bytes"},
      {{"docs\\a.txt"}, 0, "DOCS\\A.TXT   3 bytes"},
      {{"docs/a.txt"}, 0, "DOCS\\A.TXT   3 bytes"},
      {{"DOCS\\VERYLONG.TEX"}, 2, "DOCS\\VERYLONG.TEX- file not found"},  // never by the 8.3 cut
      {{"my report.txt"}, 2, "MYREPORT.TXT- file not found"},
      {{"docs\\verylongfilename.text"}, 0, "DOCS\\VERYLONG.TEX   4 bytes"},
      {{"docs/missing.txt"}, 2, "DOCS\\MISSING.TXT- file not found"},
      {{"/x/y", "notes.txt"}, 2, "\\X\\Y- file not found"},
  });
}
