// The driver's main sequence.
#include "app/driver.h"

#include "app/counting_pass.h"
#include "app/frequency_order.h"
#include "app/views.h"
#include "cmdline/file_name.h"
#include "cmdline/parameter_reader.h"
#include "console/exit_restore.h"
#include "console/markup_writer.h"
#include "console/title_banner.h"
#include "platform/pc_console.h"

namespace app {

// Runs the program from its first parameter to the view menu, keeping the file and both tables in
// globals. The name is read, normalised and opened; the file's bytes are counted into codeTable,
// and a sorted copy goes to the views beside it. The order matters, since the counting pass takes
// its size and mark interval from the globals bytesLeft and progressInterval. Early ends have
// their own exit codes: 1 for no name, 2 for not found, 3 for a failed open.
platform::ShortString<79> fileSpec;
platform::File inputFile;
CharTable codeTable;
CharTable sortedTable;

namespace {

constexpr const char* kUsage[] = {
    "Syntax: Tallox [filespec] ",
    "",
    "Counts all characters in the extended Ascii set (000 - 255 decimal).",
    "Several output formats can be selected from menu bar:",
    "  Display results in order of",
    "    F - frequency of occurence  (if freq >0)",
    "    A - Ascii code of character (if freq >0)",
    "    B - Both methods combined,  (freq 0 and above)",
    "",
};

void startUp(const std::vector<std::string>& arguments) {
  platform::startRuntime(arguments);
  platform::initConsole();
  console::installExitRestore();
  console::initMarkupWriter();
  platform::silenceSpeaker();
}

// The file named on row 4 is opened, or the run ends with its message.
// The name is echoed as glyphs: a host name may hold control codes.
void openInputFile() {
  platform::writeGlyphs(fileSpec.view());
  if (!cmdline::fileExists(fileSpec, "")) {
    platform::writeLine("- file not found");
    platform::terminate(2);
  }
  platform::fileAccessMode = 0;
  // With checking off, a failed open is left for takeIoResult below, so the run ends with its own
  // message and exit code 3.
  platform::setIoChecking(false);
  platform::openFile(inputFile, fileSpec.view(), 1);
  platform::setIoChecking(true);
  if (platform::takeIoResult() != 0) abortWithMessage("- cannot open", 3);
}

}  // namespace

void showTitleScreen(bool withUsage) {
  platform::clearScreen();
  console::drawTitleBanner(console::productInfo);
  if (!withUsage) return;
  for (const char* line : kUsage) platform::writeLine(line);
}

// The file may not be open here, as after a failed open. Closing it with checking off, and taking
// the result before checking returns, keeps a failed close from replacing exitCode.
void abortWithMessage(const platform::ShortString<79>& message, std::uint8_t exitCode) {
  platform::writeLine(message.view());
  platform::setIoChecking(false);
  platform::closeFile(inputFile);
  platform::takeIoResult();
  platform::setIoChecking(true);
  platform::terminate(exitCode);
}

void runProgram(const std::vector<std::string>& arguments) {
  startUp(arguments);
  if (platform::parameterCount() < 1) {
    showTitleScreen(true);
    platform::terminate(1);
  }
  showTitleScreen(false);
  fileSpec = cmdline::readParameter("", "", false);
  fileSpec = cmdline::normaliseFileName(fileSpec, "", "");
  if (fileSpec.empty()) platform::terminate(1);
  openInputFile();
  buildCharTable(codeTable);
  bytesLeft = platform::fileSizeOf(inputFile);
  platform::writeText("   ");
  platform::writeInteger(bytesLeft);
  platform::writeLine(" bytes");
  platform::ioCheck();
  // Must not be 0, which the pass answers with a division by zero error. At 4096 a full block of
  // 16384 bytes draws 4 marks.
  progressInterval = 4096;
  // Rows 5 to 25 make 21 rows, the height the views are laid out for.
  platform::setWindow(1, 5, 80, 25);
  platform::writeText("Reading/Analyzing ");
  platform::ioCheck();
  countFileBytes(inputFile, codeTable);
  platform::closeFile(inputFile);
  // Copied after the count and sorted apart, because the views need codeTable still in code order,
  // row k holding code k-1.
  sortedTable = codeTable;
  sortByCount(sortedTable, 256);
  runViewMenu(codeTable, sortedTable, 'F');
}

}  // namespace app
