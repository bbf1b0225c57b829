// A file's name as a JSON string can carry it: text where it is UTF-8,
// and its exact bytes beside it where it is not (POSIX names are bytes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace script {

// Any bytes in base64 (RFC 4648, padded).
std::string base64Of(std::string_view bytes);

// The name with every byte that is no UTF-8 replaced by U+FFFD: always
// valid UTF-8, for reading.
std::string readableName(std::string_view name);

// The name's bytes in base64 (RFC 4648, padded) when they are no UTF-8,
// so that the name can be recovered exactly; none when readableName is
// the name itself.
std::optional<std::string> nameBytesInBase64(std::string_view name);

}  // namespace script
