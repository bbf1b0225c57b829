// Counting a host file for scripts, and the CSV table of its counts.
#include "app/csv_export.h"

#include <algorithm>
#include <limits>

#include "app/char_table.h"
#include "app/counting_pass.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/host.h"

namespace app {
namespace {

using platform::host::FileHandle;

// Counts the bytes of a host file or of standard input and writes the result as CSV, returning an
// exit code instead of ending the program. writeCsvCounts picks the source; a reader lambda then
// hands countRuns one run of up to kRunSize bytes at a time and leaves any failure in a captured
// `error`. Only when that is 0 does writeTable format the counts, so a failed read prints a
// message and no partial table.
constexpr std::int64_t kRunSize = std::int64_t{blocksPerRun} * readBufferSize;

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

// Hands exitCode back so that a caller can report and return in one statement.
int report(std::string_view name, std::string_view reason, int exitCode) {
  std::string line = "tallox: ";
  line.append(name).append(": ").append(reason).append("\n");
  platform::host::writeStandardError(line);
  return exitCode;
}

// The error number itself becomes the exit code. Short reads and device faults already have texts
// that describe a read; others get a prefix, as in "read error: access denied".
int reportReadError(std::string_view name, std::uint16_t error) {
  std::string reason(errorText(error));
  if (error != platform::kShortRead && error != platform::kDeviceReadFault) reason = "read error: " + reason;
  return report(name, reason, error);
}

// A regular file holds the bytes its size promises, as the screen run reads
// it: fewer before the end is a short read.
std::uint16_t countSizedFile(FileHandle file, std::int64_t counts[256]) {
  // This local hides the counting pass's global of the same name, which stays untouched here.
  std::int64_t bytesLeft = 0;
  if (const std::uint16_t error = platform::host::fileSize(file, bytesLeft)) return error;
  std::uint16_t error = 0;
  const RunReader readRun = [&](unsigned char* run) -> std::size_t {
    const std::int64_t length = std::min(bytesLeft, kRunSize);
    std::int64_t got = 0;
    // A result of 0 stands for both the end and a failure; `error` tells them apart. The length
    // test comes first, so nothing is read once bytesLeft is 0.
    if (length == 0 || (error = platform::host::readFile(file, run, length, got)) != 0) return 0;
    bytesLeft -= length;
    // This is the length asked for, not `got`, so the count relies on readFile reporting a run
    // that came up short as an error.
    return static_cast<std::size_t>(length);
  };
  // The worker count is worked out before countRuns starts, while bytesLeft still holds the whole
  // size.
  countRuns(readRun, countingWorkersFor(platform::host::usableProcessorCount(), bytesLeft), counts);
  return error;
}

// Input of no known size, such as a pipe, read until it ends.
std::uint16_t countToEnd(FileHandle input, std::int64_t counts[256]) {
  std::uint16_t error = 0;
  const RunReader readRun = [&](unsigned char* run) -> std::size_t {
    std::int64_t filled = 0;
    // A pipe may deliver less than was asked for, so reads repeat until the run is full; only an
    // error or a read of nothing stops it early.
    while (filled < kRunSize) {
      std::int64_t got = 0;
      error = platform::host::readSome(input, run + filled, kRunSize - filled, got);
      if (error != 0 || got == 0) break;
      filled += got;
    }
    // The last run may be partly filled and still counts, but after an error the bytes gathered
    // for this run are dropped.
    return error == 0 ? static_cast<std::size_t>(filled) : 0;
  };
  const std::int64_t unknownSize = std::numeric_limits<std::int64_t>::max();
  countRuns(readRun, countingWorkersFor(platform::host::usableProcessorCount(), unknownSize), counts);
  return error;
}

int writeTable(const std::int64_t counts[256]) {
  if (!platform::host::writeStandardOutput(csvTable(counts))) {
    return report("standard output", "write error", platform::kDeviceWriteFault);
  }
  return 0;
}

int countStandardInput() {
  std::int64_t counts[256] = {};
  if (const std::uint16_t error = countToEnd(platform::host::standardInput(), counts)) {
    return reportReadError("standard input", error);
  }
  return writeTable(counts);
}

int countHostFile(const std::string& hostPath) {
  switch (platform::host::pathKind(hostPath)) {
    case platform::host::PathKind::missing: return report(hostPath, "no such file", 2);
    case platform::host::PathKind::other: return report(hostPath, "not a regular file", 2);
    case platform::host::PathKind::regularFile: break;
  }
  FileHandle file = platform::host::kNoFile;
  if (const std::uint16_t error = platform::host::openHostFile(hostPath, file)) {
    return report(hostPath, "cannot open: " + std::string(errorText(error)), 3);
  }
  std::int64_t counts[256] = {};
  const std::uint16_t error = countSizedFile(file, counts);
  // Closed before the error is looked at, so both outcomes release the handle.
  platform::host::closeFile(file);
  if (error != 0) return reportReadError(hostPath, error);
  return writeTable(counts);
}

}  // namespace

// Quotes a field only if it holds a comma, quote or line break, and doubles the quotes inside. The
// name of code 34, a single quote mark, becomes four: one opens, two stand for the mark, one
// closes.
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string plainDisplayName(std::uint8_t code) {
  static const CharTable names = [] {
    CharTable table;
    buildCharTable(table);
    return table;
  }();
  std::string_view name = names.rows[code].name.view();
  name.remove_prefix(name.find_first_not_of(' '));
  name.remove_suffix(name.size() - 1 - name.find_last_not_of(' '));
  std::string utf8;
  for (const char c : name) utf8.append(platform::cp437ToUtf8(static_cast<std::uint8_t>(c)));
  return utf8;
}

// Gives the header and 256 lines in code order, zero counts included, so the table has the same
// rows for any input.
std::string csvTable(const std::int64_t counts[256]) {
  std::string table = "code,name,count\n";
  for (int code = 0; code < 256; ++code) {
    table.append(std::to_string(code)).append(",");
    table.append(csvField(plainDisplayName(static_cast<std::uint8_t>(code)))).append(",");
    table.append(std::to_string(counts[code])).append("\n");
  }
  return table;
}

// Only the exact text "-" means standard input; a file of that name can still be given as "./-".
int writeCsvCounts(const std::string& hostPath) {
  return hostPath == "-" ? countStandardInput() : countHostFile(hostPath);
}

}  // namespace app
