// The 8.3 rule of DOS file names.
#include "platform/rules/dos_names.h"

#include <algorithm>

namespace platform {

// Splits a path at NUL, colon and backslash, copies those separators through, and cuts each piece
// to eight characters plus its last dot and three more. Normalising then upcases the result. Dot
// positions count from 1, leaving 0 for no dot.
bool hasExtension(std::string_view name, std::size_t& dotPosition) {
  const std::size_t lastDot = name.rfind('.');
  dotPosition = lastDot == std::string_view::npos ? 0 : lastDot + 1;
  if (dotPosition == 0) return false;
  const std::string_view following = name.substr(dotPosition).substr(0, 64);
  return following.find('\\') == std::string_view::npos;
}

ShortString<12> shortenComponent(std::string_view component) {
  const std::string_view c = component.substr(0, 64);
  std::size_t dot = 0;
  if (!hasExtension(c, dot)) return ShortString<12>(c.substr(0, 8));
  // "archive01.text" has dot 10, so index 9: "archive0" and ".tex" fill the 12 characters.
  ShortString<12> shortened(c.substr(0, std::min<std::size_t>(dot - 1, 8)));
  shortened.append(c.substr(dot - 1, 4));
  return shortened;
}

std::string shortenPathComponents(std::string_view path) {
  std::string shortened;
  std::size_t start = 0;
  for (;;) {
    // The explicit 3 keeps the leading NUL in the set; as a plain C string it would be empty.
    const std::size_t end = path.find_first_of(std::string_view("\0:\\", 3), start);
    shortened.append(shortenComponent(path.substr(start, end - start)).view());
    if (end == std::string_view::npos) return shortened;
    shortened.push_back(path[end]);
    start = end + 1;
  }
}

std::string normalisedDosName(std::string_view name) {
  std::string normalised = shortenPathComponents(name);
  for (char& c : normalised) c = upcase(c);
  return normalised;
}

}  // namespace platform
