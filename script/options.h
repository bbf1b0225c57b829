// The options read from the host's command line before any DOS run:
// --help, --version, --csv, --total and --recursive (-r) with their
// FILEs, and "--", which ends them. Everything else is the screen run's,
// unchanged.
#pragma once

#include <string>
#include <vector>

#include "script/facts.h"
#include "script/many_files.h"

namespace script {

enum class CommandAction { runScreen, showHelp, showVersion, writeCsv, refuse };

struct CommandRequest {
  CommandAction action = CommandAction::runScreen;
  int skippedArguments = 0;   // leading arguments the screen run does not see
  ManyFilesRequest counting;  // writeCsv: the FILEs as given ("-": standard input) and the tables asked for
  std::string problem;        // refuse: what is wrong with the command line
};

// Options count only as the first argument; a lone "--" there hands the
// rest to the screen run, so that a file may be named "--help". After a
// first --csv, --total or --recursive, those three (and -r) may follow in
// any order among the FILEs, until a "--" after which all are FILEs.
CommandRequest readCommandOptions(const std::vector<std::string>& arguments);

// Carries out every request but runScreen: its output on standard output,
// a refusal on standard error. Returns the exit code.
int carryOut(const CommandRequest& request, const ProgramFacts& facts);

// What --help and --version write.
std::string helpText();
std::string versionLine(const ProgramFacts& facts);

}  // namespace script
