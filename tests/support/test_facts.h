// Program facts for the script front's unit tests: as the DOS program
// would give them, each display name telling its code.
#pragma once

#include <string>

#include "script/facts.h"

namespace testing_support {

inline script::ProgramFacts factsForTest() {
  script::ProgramFacts facts;
  facts.product = "TALLOX 9.9 (01.02.03)";
  for (int code = 0; code < 256; ++code) facts.names[static_cast<std::size_t>(code)] = "n" + std::to_string(code);
  facts.names[34] = "\"";
  return facts;
}

}  // namespace testing_support
