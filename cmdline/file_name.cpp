// The file-name normaliser.
#include "cmdline/file_name.h"

#include "platform/rules/dos_names.h"
#include "platform/runtime.h"

namespace cmdline {

// These four hold the parts of the last non-empty specification given to normaliseFileName; an
// empty one leaves them as they were.
ShortString<67> normalisedDirectory;
ShortString<12> normalisedNameExt;
ShortString<8> normalisedName;
ShortString<3> normalisedExt;

namespace {

bool isPathSeparator(char c) { return c == '\0' || c == ':' || c == '\\'; }

// 1-based position of the last path separator, 0 when there is none.
std::size_t lastSeparator(const ShortString<255>& path) {
  std::size_t k = path.length();
  while (k > 0 && !isPathSeparator(path.at(k))) --k;
  return k;
}

}  // namespace

ShortString<255> withDefaultExtension(const ShortString<255>& name, const ShortString<255>& extension) {
  std::size_t dot = 0;
  if (platform::hasExtension(name.view(), dot)) return name;
  return name + "." + extension;
}

ShortString<255> withForcedExtension(const ShortString<255>& name, const ShortString<255>& extension) {
  std::size_t dot = 0;
  // `dot` is the 1-based position of the dot, so the copy keeps it: "A.TXT" has dot 2, and "A."
  // takes "BAK" without another dot.
  if (platform::hasExtension(name.view(), dot)) return name.copy(1, dot) + extension;
  return name + "." + extension;
}

ShortString<255> extensionOf(const ShortString<255>& name) {
  std::size_t dot = 0;
  return platform::hasExtension(name.view(), dot) ? name.copy(dot + 1, 3) : ShortString<255>();
}

// Without a separator the copy starts at 1, the path's beginning; "C:\DIR\A.TXT" has its last one
// at 7, so the name starts at 8.
ShortString<255> nameWithExtensionOf(const ShortString<255>& path) { return path.copy(lastSeparator(path) + 1, 64); }

ShortString<255> nameOf(const ShortString<255>& name) {
  std::size_t dot = 0;
  return platform::hasExtension(name.view(), dot) ? name.copy(1, dot - 1) : name;
}

// The trailing backslash is dropped except at a root: "C:\DIR\A.TXT" gives "C:\DIR", but
// "C:\A.TXT" gives "C:\" and "C:A.TXT" gives "C:".
ShortString<255> directoryOf(const ShortString<255>& path) {
  const std::size_t k = lastSeparator(path);
  if (k == 0) return ShortString<255>();
  // A separator in first place has nothing before it; returning here keeps at(k - 1) below from
  // asking for position 0.
  if (k == 1) return path.copy(1, 1);
  if (path.at(k) == '\\' && path.at(k - 1) != ':') return path.copy(1, k - 1);
  return path.copy(1, k);
}

// Each component shortened, each separator copied: the one 8.3 rule of
// platform/dos_names, which the hosts match names by too.
ShortString<255> shortenPath(const ShortString<255>& path) {
  return ShortString<255>(platform::shortenPathComponents(path.view()));
}

ShortString<255> normaliseFileName(const ShortString<255>& specification, const ShortString<3>& defaultExt,
                                   const ShortString<3>& forcedExt) {
  if (specification.empty()) return ShortString<255>();
  ShortString<255> s = platform::upcased(shortenPath(specification));
  // The default goes first, so a forced extension given as well replaces it: "A" becomes "A.TXT",
  // then "A.BAK".
  if (!defaultExt.empty()) s = withDefaultExtension(s, defaultExt);
  if (!forcedExt.empty()) s = withForcedExtension(s, forcedExt);
  normalisedDirectory = directoryOf(s);
  normalisedNameExt = nameWithExtensionOf(s);
  normalisedName = nameOf(normalisedNameExt);
  normalisedExt = extensionOf(s);
  return s;
}

bool fileExists(const ShortString<79>& specification, std::string_view directoryList) {
  return !platform::searchFile(specification.view(), directoryList).empty();
}

}  // namespace cmdline
