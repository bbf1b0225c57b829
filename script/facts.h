// What the script front tells of the DOS program, handed to it by that
// program: the front has no screen, no character table and no product
// record of its own.
#pragma once

#include <array>
#include <string>

namespace script {

struct ProgramFacts {
  std::string product;                 // name, version and date: "TALLOX 1.0 (20.12.26)"
  std::array<std::string, 256> names;  // each byte value's display name without padding, in UTF-8
};

}  // namespace script
