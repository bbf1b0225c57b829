// The program driver: start-up, title screen, the file from the command
// line, the counting pass, the ordering and the views, in that order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/char_table.h"
#include "platform/rules/short_string.h"
#include "platform/runtime.h"

namespace app {

extern platform::ShortString<79> fileSpec;
extern platform::File inputFile;
extern CharTable codeTable;
extern CharTable sortedTable;

// The whole run on the program's arguments (UTF-8, program name left
// out); it always ends through terminate.
[[noreturn]] void runProgram(const std::vector<std::string>& arguments);

void showTitleScreen(bool withUsage);
[[noreturn]] void abortWithMessage(const platform::ShortString<79>& message, std::uint8_t exitCode);

}  // namespace app
