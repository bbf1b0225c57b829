// What the DOS program tells the script front of itself: the product line
// from its product record and the display names from its character table.
#pragma once

#include <cstdint>
#include <string>

#include "script/facts.h"

namespace app {

// A byte value's display name without its padding, in UTF-8.
std::string plainDisplayName(std::uint8_t code);

// The product record's name, version and date ("TALLOX 1.0 (20.12.26)"),
// and every byte value's plain display name.
script::ProgramFacts scriptFacts();

}  // namespace app
