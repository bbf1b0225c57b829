// The script front's reports on standard error.
#include "script/messages.h"

#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/rules/cp437.h"
#include "platform/rules/dos_errors.h"
#include "script/progress.h"

namespace script {
namespace {

// Builds the lines this program puts on standard error, and the text a DOS error number stands
// for. A line starts with the program's name, and names, reasons and problems supplied by callers
// pass through the escaping step on their way into it. Writers that return a number hand back the
// exit code, so a caller can report and return in one statement. A progress line on the terminal
// is erased before a file's report or the closing count.
std::string escapeOf(const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  return escape;
}

}  // namespace

// Takes one code point at a time from the front. A typed backslash is passed as it is, so the
// result is for reading and cannot be turned back into the bytes.
std::string shownAsTyped(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = platform::decodeUtf8(text, 0, codePoint);
    if (length == 0) {
      // No valid sequence starts here, so one byte is escaped and decoding resumes at the next; a
      // stray 0x9B becomes \x9b.
      shown += escapeOf("\\x%02x", static_cast<unsigned char>(text[0]));
      text.remove_prefix(1);
      continue;
    }
    if (codePoint < 0x20 || codePoint == 0x7F) {
      // Three octal digits: ESC, 0x1B or 27, becomes \033.
      shown += escapeOf("\\%03o", static_cast<unsigned>(codePoint));
    } else if (codePoint >= 0x80 && codePoint < 0xA0) {
      shown += escapeOf("\\x%02x", static_cast<unsigned>(codePoint));
    } else {
      shown.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return shown;
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view errorText(std::uint16_t error) {
  switch (error) {
    case platform::kFileNotFound: return "file not found";
    case platform::kPathNotFound: return "path not found";
    case platform::kTooManyOpenFiles: return "too many open files";
    case platform::kAccessDenied: return "access denied";
    case platform::kInvalidHandle: return "invalid handle";
    case platform::kShortRead: return "short read: the file ended before its size";
    case platform::kDeviceReadFault: return "read error";
    case platform::kDeviceWriteFault: return "write error";
    case platform::kHeapOverflow: return "out of memory";
    case platform::kNameTooLong: return "name too long";
    case platform::kNotADirectory: return "not a directory";
    case platform::kTooManyLinks: return "too many levels of symbolic links";
    default: return "failed";
  }
}

int report(std::string_view name, std::string_view reason, int exitCode) {
  std::string line = "tallox: ";
  line.append(shownAsTyped(name)).append(": ").append(shownAsTyped(reason)).append("\n");
  eraseProgressLine();
  platform::host::writeStandardError(line);
  return exitCode;
}

int reportWriteError() { return report("standard output", "write error", platform::kDeviceWriteFault); }

int writeOrReport(std::string_view text) { return platform::host::writeStandardOutput(text) ? 0 : reportWriteError(); }

void reportFailedFiles(std::int64_t failed, std::int64_t listed) {
  eraseProgressLine();
  platform::host::writeStandardError("tallox: " + std::to_string(failed) + " of " + std::to_string(listed) +
                                     " files failed\n");
}

int refuseCommandLine(std::string_view problem) {
  std::string line = "tallox: ";
  line.append(shownAsTyped(problem)).append(" (tallox --help lists the options)\n");
  platform::host::writeStandardError(line);
  return 1;
}

int reportOutOfMemory() {
  // A literal is written directly, since report would build strings.
  platform::host::writeStandardError("tallox: out of memory\n");
  return platform::kHeapOverflow;
}

}  // namespace script
