// Program entry: the script front for its options, else the DOS run.
#include <vector>

#include "app/driver.h"
#include "app/script_facts.h"
#include "platform/host.h"
#include "script/options.h"

int main(int argc, char** argv) {
  const script::CommandRequest request = script::readCommandOptions(platform::host::arguments(argc, argv));
  if (request.action != script::CommandAction::runScreen) return script::carryOut(request, app::scriptFacts());
  // The program name stays; the arguments the options took ("--") go.
  std::vector<char*> screenArguments{argv, argv + argc};
  screenArguments.erase(screenArguments.begin() + 1, screenArguments.begin() + 1 + request.skippedArguments);
  const int screenCount = static_cast<int>(screenArguments.size());
  screenArguments.push_back(nullptr);
  app::runProgram(screenCount, screenArguments.data());
}
