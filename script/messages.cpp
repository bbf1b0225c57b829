// The script front's reports on standard error.
#include "script/messages.h"

#include <string>

#include "platform/dos_errors.h"
#include "platform/host.h"

namespace script {

std::string_view errorText(std::uint16_t error) {
  switch (error) {
    case platform::kFileNotFound: return "file not found";
    case platform::kPathNotFound: return "path not found";
    case platform::kTooManyOpenFiles: return "too many open files";
    case platform::kAccessDenied: return "access denied";
    case platform::kInvalidHandle: return "invalid handle";
    case platform::kShortRead: return "short read: the file ended before its size";
    case platform::kDeviceReadFault: return "read error";
    default: return "failed";
  }
}

int report(std::string_view name, std::string_view reason, int exitCode) {
  std::string line = "tallox: ";
  line.append(name).append(": ").append(reason).append("\n");
  platform::host::writeStandardError(line);
  return exitCode;
}

int refuseCommandLine(std::string_view problem) {
  std::string line = "tallox: ";
  line.append(problem).append(" (tallox --help lists the options)\n");
  platform::host::writeStandardError(line);
  return 1;
}

}  // namespace script
