// DOS names on a POSIX host: the command tail, the names its arguments
// produce for the program, and existence.
#include "platform/posix/host_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/short_string.h"

namespace platform::posix {
namespace {

constexpr std::size_t kTailLength = 127;          // what DOS passes of a command line
constexpr std::size_t kSpecificationLength = 79;  // what the program keeps of a file name

// A name the program may open, produced by one argument, and where that
// argument leads: a host path, or the error of a name that is missing.
struct NamedForm {
  std::string openedName;
  HostPath target;
};

// In the order of the arguments: the first match wins.
std::vector<NamedForm> namedForms;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// What the program opens for a parameter: its first 79 characters, each
// component cut to 8.3, upper-cased.
std::string openedNameOf(std::string_view parameter) {
  const ShortString<79> shortened(shortenPathComponents(parameter.substr(0, kSpecificationLength)));
  return upcased(shortened).str();
}

// A host path names a host file (after links), is spelt as one, or holds
// a blank, which would otherwise split it into parameters.
bool isHostPath(const std::string& argument, const HostPath& named) {
  return named.path.has_value() || argument.find('/', 1) != std::string::npos ||
         argument.find_first_of(" \t") != std::string::npos;
}

// CP437, "\" for "/", blanks left out (they would split the tail), each
// component cut to 8.3.
std::string dosFormOf(std::string_view hostPath) {
  std::string unsplit;
  for (char c : hostPath) {
    if (!isBlank(c)) unsplit.push_back(c);
  }
  std::string form = utf8ToCp437(unsplit);
  std::replace(form.begin(), form.end(), '/', '\\');
  return shortenPathComponents(form);
}

std::string_view withoutTrailingSlashes(std::string_view hostPath) {
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.remove_suffix(1);
  return hostPath;
}

std::string_view lastComponentOf(std::string_view hostPath) {
  const std::string_view trimmed = withoutTrailingSlashes(hostPath);
  return trimmed.substr(trimmed.rfind('/') + 1);
}

// The host path from the current directory, its directory's links
// resolved; empty when it lies outside the current directory.
std::string relativeToCurrentDirectory(std::string_view hostPath) {
  namespace fs = std::filesystem;
  const std::string_view trimmed = withoutTrailingSlashes(hostPath);
  const std::size_t slash = trimmed.rfind('/');
  const fs::path directory = slash == std::string_view::npos ? fs::path(".")
                             : slash == 0                    ? fs::path("/")
                                                             : fs::path(trimmed.substr(0, slash));
  std::error_code error;
  const fs::path absolute = fs::absolute(directory, error);
  const fs::path real = error ? fs::path() : fs::weakly_canonical(absolute, error);
  const fs::path here = error ? fs::path() : fs::current_path(error);
  if (error) return std::string();
  const fs::path relative = (real / fs::path(lastComponentOf(trimmed))).lexically_relative(here);
  if (relative.empty() || *relative.begin() == "..") return std::string();
  return relative.string();
}

// The form a host path is passed in: as it was typed when that fits the
// file specification and the `room` left in the tail, else the path it
// resolved to relative to the current directory, else its last component
// alone (which the tail
// may still cut: what is left of it is remembered).
std::string passedFormOf(const std::string& argument, const std::string& hostPath, std::size_t room) {
  const std::size_t fits = std::min(room, kSpecificationLength);
  const auto fitting = [fits](const std::string& form) { return !form.empty() && form.size() <= fits; };
  const std::string typed = dosFormOf(argument);
  if (fitting(typed)) return typed;
  const std::string relative = dosFormOf(relativeToCurrentDirectory(hostPath));
  if (fitting(relative)) return relative;
  const std::string alone = dosFormOf(lastComponentOf(hostPath));
  if (!alone.empty()) return alone;
  return typed.empty() ? "?" : typed;  // a name of blanks alone still needs a parameter
}

}  // namespace

std::string commandTailFromArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc && tail.size() < kTailLength; ++i) {
    const std::string argument(argv[i]);
    tail += ' ';
    const std::size_t room = kTailLength - tail.size();
    if (room == 0) break;
    const HostPath named = lookUpHostPath(argument);
    const bool hostPath = isHostPath(argument, named);
    const std::string form =
        hostPath ? passedFormOf(argument, named.path.value_or(argument), room) : utf8ToCp437(argument);
    const std::string_view seen = std::string_view(form).substr(0, room);
    // A "/" leading an argument that names nothing makes it a switch.
    if (!seen.empty() && (hostPath || argument.front() != '/')) namedForms.push_back({openedNameOf(seen), named});
    tail += form;
  }
  return tail;
}

HostPath hostPathOf(std::string_view dosName) {
  for (const NamedForm& named : namedForms) {
    if (named.openedName == dosName) return named.target;
  }
  return lookUpDosName(dosName);
}

std::uint16_t missingPathError(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return kFileNotFound;
  const std::string directory = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
  struct stat status {};
  return stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? kFileNotFound : kPathNotFound;
}

bool isExistingHostFile(const std::string& hostPath) {
  struct stat status {};
  return stat(hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void forgetNamedArguments() { namedForms.clear(); }

}  // namespace platform::posix
