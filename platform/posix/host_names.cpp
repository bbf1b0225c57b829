// DOS names on a POSIX host: the command tail, the names its arguments
// give the program, and existence.
#include "platform/posix/host_names.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/rules/dos_errors.h"
#include "platform/rules/named_arguments.h"

namespace platform::posix {
namespace {

// The tail the arguments made, and what each argument it asked about named.
CommandTail argumentTail;
std::vector<HostPath> argumentTargets;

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

// Looks an argument up once and keeps what it named.
ArgumentOnHost lookUpArgument(const std::string& argument) {
  const HostPath named = lookUpHostPath(argument);
  argumentTargets.push_back(named);
  const std::string& path = named.path.value_or(argument);
  return ArgumentOnHost{named.path.has_value(),
                        OtherSpellings{relativeToCurrentDirectory(path), std::string(lastComponentOf(path))}};
}

}  // namespace

std::string commandTailFromArguments(const std::vector<std::string>& arguments) {
  argumentTargets.clear();
  argumentTail = commandTailOf(arguments, "/", [&arguments](std::size_t i) { return lookUpArgument(arguments[i]); });
  return argumentTail.text;
}

HostPath hostPathOf(std::string_view dosName) {
  if (const auto argument = argumentNamedBy(argumentTail, dosName)) return argumentTargets[*argument];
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

void forgetNamedArguments() {
  argumentTail = CommandTail{};
  argumentTargets.clear();
}

}  // namespace platform::posix
