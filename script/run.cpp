// The request handed to its writer: the texts of the options, or the
// pipeline with the output's printer.
#include "script/run.h"

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "script/compare.h"
#include "script/messages.h"
#include "script/options.h"
#include "script/pipeline.h"
#include "script/printers.h"

namespace script {
namespace {

// Turns the success flag of the write into an exit code, so that help that could not be written,
// to a full disk for instance, does not end with 0.
int writeText(const std::string& text) {
  return platform::host::writeStandardOutput(text) ? 0 : platform::kDeviceWriteFault;
}

}  // namespace

// Each case returns its writer's exit code directly; only a case that breaks reaches the end of
// the function.
int carryOut(const CommandRequest& request, const ProgramFacts& facts) {
  switch (request.action) {
    case CommandAction::showHelp: return writeText(helpText());
    case CommandAction::showVersion: return writeText(versionLine(facts));
    case CommandAction::refuse: return refuseCommandLine(request.problem);
    case CommandAction::writeComparison: return compareInputs(request, facts);
    case CommandAction::writeCsv:
    case CommandAction::writeStatistics:
    case CommandAction::writeBlocks:
    case CommandAction::writePicture:
    // The five outputs share one path and differ only in their printer. The result of printerFor
    // is dereferenced unchecked, so it has to yield a printer for each of these actions.
    case CommandAction::writePairs: return printEachInput(request, *printerFor(request, facts));
    case CommandAction::runScreen: break;
  }
  return 1;
}

}  // namespace script
