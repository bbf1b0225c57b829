// Program entry: the script front for its options, else the DOS run.
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/script_facts.h"
#include "platform/host.h"
#include "script/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments = platform::host::arguments(argc, argv);
  const script::CommandRequest request = script::readCommandOptions(arguments);
  if (request.action != script::CommandAction::runScreen) return script::carryOut(request, app::scriptFacts());
  // The arguments the options took ("--") go.
  arguments.erase(arguments.begin(), arguments.begin() + request.skippedArguments);
  app::runProgram(arguments);
}
