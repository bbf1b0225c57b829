// Program entry: the script front for its options, else the DOS run.
// Memory that cannot be had ends either as it ends everything else: one
// line on standard error, or the DOS run's run-time error report.
#include <new>
#include <vector>

#include "app/driver.h"
#include "app/script_facts.h"
#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "script/messages.h"
#include "script/options.h"

int main(int argc, char** argv) {
  script::CommandRequest request;
  try {
    request = script::readCommandOptions(platform::host::arguments(argc, argv));
    if (request.action != script::CommandAction::runScreen) return script::carryOut(request, app::scriptFacts());
  } catch (const std::bad_alloc&) {
    return script::reportOutOfMemory();
  }
  try {
    // The program name stays; the arguments the options took ("--") go.
    std::vector<char*> screenArguments{argv, argv + argc};
    screenArguments.erase(screenArguments.begin() + 1, screenArguments.begin() + 1 + request.skippedArguments);
    const int screenCount = static_cast<int>(screenArguments.size());
    screenArguments.push_back(nullptr);
    app::runProgram(screenCount, screenArguments.data());
  } catch (const std::bad_alloc&) {
    platform::runtimeError(platform::kHeapOverflow);
  }
}
