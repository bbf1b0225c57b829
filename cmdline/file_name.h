// File specifications as DOS takes them: every component cut to 8.3,
// upper-cased, a default or forced extension, the parts split out, and
// the existence test.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/rules/short_string.h"

namespace cmdline {

using platform::ShortString;

// Set by normaliseFileName for the last non-empty specification.
extern ShortString<67> normalisedDirectory;
extern ShortString<12> normalisedNameExt;
extern ShortString<8> normalisedName;
extern ShortString<3> normalisedExt;

ShortString<255> normaliseFileName(const ShortString<255>& specification, const ShortString<3>& defaultExt,
                                   const ShortString<3>& forcedExt);

// True when a file, not a directory, exists under the file specification (cut
// to 79 characters) or under one of the ";"-separated directories.
bool fileExists(const ShortString<79>& specification, std::string_view directoryList);

ShortString<255> withDefaultExtension(const ShortString<255>& name, const ShortString<255>& extension);
ShortString<255> withForcedExtension(const ShortString<255>& name, const ShortString<255>& extension);
ShortString<255> extensionOf(const ShortString<255>& name);
ShortString<255> nameWithExtensionOf(const ShortString<255>& path);
ShortString<255> nameOf(const ShortString<255>& name);
ShortString<255> directoryOf(const ShortString<255>& path);
ShortString<255> shortenPath(const ShortString<255>& path);

}  // namespace cmdline
