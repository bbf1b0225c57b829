// Program entry: the script front for its options, else the DOS run.
// Memory that cannot be had ends either as it ends everything else: one
// line on standard error, or the DOS run's run-time error report.
#include <new>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/script_facts.h"
#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "platform/runtime.h"
#include "script/messages.h"
#include "script/options.h"
#include "script/run.h"

int main(int argc, char** argv) {
  platform::host::holdStandardStreams();
  std::vector<std::string> arguments;
  script::CommandRequest request;
  try {
    arguments = platform::host::arguments(argc, argv);
    request = script::readCommandOptions(arguments);
    if (request.action != script::CommandAction::runScreen) return script::carryOut(request, app::scriptFacts());
  } catch (const std::bad_alloc&) {
    return script::reportOutOfMemory();
  }
  try {
    // The arguments the options took ("--") go.
    arguments.erase(arguments.begin(), arguments.begin() + request.skippedArguments);
    app::runProgram(arguments);
  } catch (const std::bad_alloc&) {
    platform::runtimeError(platform::kHeapOverflow);
  }
}
