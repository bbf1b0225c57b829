// The options read from the host's command line before any DOS run, into
// a request judged whole (script/request.h): the
// script front's one set (the outputs, the range, several files and trees,
// help and version), in the GNU style, when the first argument is one of
// them. Everything else is the screen run's, unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/facts.h"
#include "script/request.h"

namespace script {

// The smallest block --blocks=SIZE takes: each run's blocks wait in
// memory until they are written in order.
constexpr std::int64_t kSmallestBlock = 256;

// Options count only when the first argument is one; a lone "--" there
// hands the rest to the screen run, so that a file may be named "--help".
// "--csv X" alone takes X as its file whatever it looks like, as it
// always has.
CommandRequest readCommandOptions(const std::vector<std::string>& arguments);

// A byte count as the options take it: digits and an optional K, M or G
// (times 1024, 1024^2, 1024^3); none when it is not one or too large.
std::optional<std::int64_t> byteCountOf(const std::string& text);

// What --help and --version write.
std::string helpText();
std::string versionLine(const ProgramFacts& facts);

}  // namespace script
