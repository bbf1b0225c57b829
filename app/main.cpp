// Program entry: the host-side options first, else the DOS run.
#include <vector>

#include "app/command_options.h"
#include "app/driver.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  const app::CommandRequest request = app::readCommandOptions(platform::host::arguments(argc, argv));
  if (request.action != app::CommandAction::runScreen) return app::carryOut(request);
  // The program name stays; the arguments the options took ("--") go.
  std::vector<char*> screenArguments{argv, argv + argc};
  screenArguments.erase(screenArguments.begin() + 1, screenArguments.begin() + 1 + request.skippedArguments);
  const int screenCount = static_cast<int>(screenArguments.size());
  screenArguments.push_back(nullptr);
  app::runProgram(screenCount, screenArguments.data());
}
