// The names a new file is written under before it takes its own.
#include "platform/rules/temporary_names.h"

#include "platform/rules/dos_errors.h"

namespace platform {

// Makes temporary names in the target's own folder and tries them by number; for "dir/name" the
// split falls at 4, and without a separator the whole path is the name.
std::string temporaryBeside(std::string_view path, std::string_view separators, std::uint64_t processId, int attempt) {
  const std::size_t separator = path.find_last_of(separators);
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  return std::string(path.substr(0, nameStart)) + "." + std::string(path.substr(nameStart)) + ".tallox-" +
         std::to_string(processId) + "-" + std::to_string(attempt);
}

std::uint16_t createBeside(std::string_view path, std::string_view separators, std::uint64_t processId,
                           const TryTemporary& tryTemporary) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Tests whether there is an outcome, not its value, so success (0) ends the loop just as an
    // error does.
    if (const auto outcome = tryTemporary(temporaryBeside(path, separators, processId, attempt))) return *outcome;
  }
  return kAccessDenied;
}

}  // namespace platform
