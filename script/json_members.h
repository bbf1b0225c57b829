// The members of one flat JSON object, as --merge reads the objects that
// --total --json writes: each value kept as its text (a number's digits,
// a string with its quotes, null), so that no number is rounded, and read
// at the speed of a scan rather than of a parser that makes every value.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace script {

struct JsonMembers {
  // Name (as written, escapes left in) and value text, in order; an
  // array's value is its text from "[" to "]".
  std::vector<std::pair<std::string_view, std::string_view>> members;
  // The items of the member "counts", an array of numbers.
  std::vector<std::string_view> counts;

  // The value of the first member named `name`, or empty.
  std::string_view operator[](std::string_view name) const;
};

// Reads `text`, one object of members whose values are null, true, false,
// numbers, strings or arrays of those, blanks allowed between tokens, into
// `object`, which points into `text`. False when it is anything else.
bool readJsonMembers(std::string_view text, JsonMembers& object);

}  // namespace script
