// DOS names looked up on a POSIX host, component by component, among
// long, case-sensitive host names.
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
// through. Each other component is the entry of exactly that name, else
// the one entry equal to it ignoring the case of a-z, else the one entry
// whose upper-cased 8.3 form equals it. Entries that are one file count
// once; several candidates, or none, are not found.
HostPath lookUpDosName(std::string_view dosName);

}  // namespace platform::posix
