// What every JSON output shares: an undefined figure as null, a file's
// name as members, and a dump that never throws on a name that is no
// UTF-8.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "script/name_forms.h"

namespace script {

inline nlohmann::ordered_json orNull(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

// An object that begins with "file", and "file_base64" for a name that
// is no UTF-8 (its bytes replaced in "file").
inline nlohmann::ordered_json namedObject(std::string_view name) {
  nlohmann::ordered_json object;
  object["file"] = readableName(name);
  if (const std::optional<std::string> bytes = nameBytesInBase64(name)) object["file_base64"] = *bytes;
  return object;
}

// The object on one line, invalid UTF-8 replaced.
inline std::string jsonText(const nlohmann::ordered_json& object) {
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace script
