// The 8.3 rule of DOS file names, once for the name normaliser and both
// hosts, which show long host names in that form and match the names the
// program opens against them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/rules/short_string.h"

namespace platform {

// A name has an extension when it holds a dot and no backslash occurs
// among the (at most) 64 characters after its last dot. `dotPosition` is
// the 1-based position of the last dot, 0 when there is none.
bool hasExtension(std::string_view name, std::size_t& dotPosition);

// One path component cut to 8.3: at most 8 name characters before the
// extension's dot, the dot, at most 3 extension characters. A component
// longer than 64 characters is first cut to its first 64.
ShortString<12> shortenComponent(std::string_view component);

// Every component of a path shortened by shortenComponent, every path
// separator (NUL, ":", "\\") kept, at any length.
std::string shortenPathComponents(std::string_view path);

// A name as DOS takes it: every component cut to 8.3, a-z upper-cased.
// Two names are one DOS name when their normalised forms are equal.
std::string normalisedDosName(std::string_view name);

}  // namespace platform
