// The names a new file is written under before it takes its own: beside
// it, hidden, the process's own, a number per attempt.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "dir/.name.tallox-PID-N" beside "dir/name"; the folder part of `path`
// ends at its last character among `separators`.
std::string temporaryBeside(std::string_view path, std::string_view separators, std::uint64_t processId, int attempt);

// Tries one temporary name: no value when a file of that name is there
// already, else the DOS error (0: made).
using TryTemporary = std::function<std::optional<std::uint16_t>(const std::string& temporary)>;

// Tries the temporary names beside `path` in turn until one is made or
// fails for another reason than being taken; after 100 taken ones, access
// denied.
std::uint16_t createBeside(std::string_view path, std::string_view separators, std::uint64_t processId,
                           const TryTemporary& tryTemporary);

}  // namespace platform
