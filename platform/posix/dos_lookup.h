// DOS names and typed host paths looked up on a POSIX host, component by
// component, among long, case-sensitive host names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// Where a DOS name leads: a host path, or the DOS error an open of it
// reports (kFileNotFound, or kPathNotFound when a directory on the way
// is missing).
struct HostPath {
  std::optional<std::string> path;
  std::uint16_t missing = 0;
};

// "\" separates components; "X:" stands for the host root when a "\"
// follows and for the current directory otherwise; "." and ".." pass
// through. The name stands for the path of exactly its spelling, else for
// the one whole path whose components' CP437 forms equal its own ignoring
// the case of a-z (platform/name_search); never an entry by its 8.3 cut.
// Paths that are one file count once; several, or none, are not found.
HostPath lookUpDosName(std::string_view dosName);

// A host path as it was typed: the path of that spelling when there is
// one (after links), else the one path whose components ("/" between
// them, or "\\" in a path that has no "/") equal the typed ones ignoring
// the case of a-z, by the same rule.
HostPath lookUpHostPath(std::string_view typed);

}  // namespace platform::posix
