// Each output's file identity against each named input's.
#include "script/output_guard.h"

#include <optional>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "script/messages.h"

namespace script {
namespace {

using platform::host::FileIdentity;

// The name "-" stands for standard input, so a file redirected there is compared like a named one.
std::optional<FileIdentity> identityOfInput(const std::string& name) {
  if (name == "-") return platform::host::identityOfFile(platform::host::standardInput());
  return platform::host::identityOfPath(name);
}

std::string shownInput(const std::string& name) { return name == "-" ? "standard input" : name; }

// The first input that is `output`'s file, if any.
const std::string* inputThatIs(const FileIdentity& output, const std::vector<std::string>& files) {
  for (const std::string& name : files) {
    // An input that gives no identity is an empty optional, which never equals a real identity, so
    // it is passed over. The pointer returned points into `files` and lasts as long as that
    // vector.
    if (identityOfInput(name) == output) return &name;
  }
  return nullptr;
}

}  // namespace

int refuseOutputsThatAreInputs(const CommandRequest& request) {
  for (const std::string* pictureFile : {&request.plotFile, &request.mapFile, &request.reportFile}) {
    // An empty name is an output not asked for, and "-" is no path to look up; standard output is
    // judged after the loop, by its own identity.
    if (pictureFile->empty() || *pictureFile == "-") continue;
    if (const std::optional<FileIdentity> picture = platform::host::identityOfPath(*pictureFile)) {
      if (const std::string* input = inputThatIs(*picture, request.files)) {
        return report(*pictureFile, "cannot write: it is the input " + shownInput(*input), platform::kDeviceWriteFault);
      }
    }
  }
  // No identity here means nothing to compare, and the request passes.
  if (const std::optional<FileIdentity> output = platform::host::standardOutputFileIdentity()) {
    if (const std::string* input = inputThatIs(*output, request.files)) {
      return report("standard output", "it is the input " + shownInput(*input) + ": not written",
                    platform::kDeviceWriteFault);
    }
  }
  return 0;
}

}  // namespace script
