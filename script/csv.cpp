// Counting a host file for scripts, and the CSV table of its counts.
#include "script/csv.h"

#include "count/engine.h"
#include "platform/dos_errors.h"
#include "platform/host.h"
#include "script/messages.h"

namespace script {
namespace {

using platform::host::FileHandle;

constexpr std::int64_t kRunSize = count::kRunBytes;

int reportReadError(std::string_view name, std::uint16_t error) {
  std::string reason(errorText(error));
  if (error != platform::kShortRead && error != platform::kDeviceReadFault) reason = "read error: " + reason;
  return report(name, reason, error);
}

// A regular file of `size` bytes holds what its size promises, as the
// screen run reads it: fewer before the end is a short read.
std::uint16_t countSizedFile(FileHandle file, std::int64_t size, std::int64_t counts[256]) {
  const auto readAt = [file](std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
    std::int64_t arrived = 0;
    const std::uint16_t error =
        platform::host::readFileAt(file, offset, buffer, static_cast<std::int64_t>(length), arrived);
    got = static_cast<std::size_t>(arrived);
    return error;
  };
  const int workers = count::workersFor(platform::host::usableProcessorCount(), size);
  return count::countAtOffsets(readAt, size, workers, [](const count::FinishedRun&) {}, counts);
}

// Input of no known size, such as a pipe, read until it ends.
std::uint16_t countToEnd(FileHandle input, std::int64_t counts[256]) {
  std::uint16_t error = 0;
  const count::RunReader readRun = [&](unsigned char* run) -> std::size_t {
    std::int64_t filled = 0;
    while (filled < kRunSize) {
      std::int64_t got = 0;
      error = platform::host::readSome(input, run + filled, kRunSize - filled, got);
      if (error != 0 || got == 0) break;
      filled += got;
    }
    return error == 0 ? static_cast<std::size_t>(filled) : 0;
  };
  count::countRuns(readRun, counts);
  return error;
}

int writeTable(const std::int64_t counts[256], const ProgramFacts& facts) {
  if (!platform::host::writeStandardOutput(csvTable(counts, facts))) {
    return report("standard output", "write error", platform::kDeviceWriteFault);
  }
  return 0;
}

int countStandardInput(const ProgramFacts& facts) {
  std::int64_t counts[256] = {};
  if (const std::uint16_t error = countToEnd(platform::host::standardInput(), counts)) {
    if (error == platform::kInvalidHandle) return report("standard input", "not open", error);
    return reportReadError("standard input", error);
  }
  return writeTable(counts, facts);
}

int countHostFile(const std::string& hostPath, const ProgramFacts& facts) {
  const platform::host::PathKind kind = platform::host::pathKind(hostPath);
  switch (kind) {
    case platform::host::PathKind::missing: return report(hostPath, "no such file", 2);
    case platform::host::PathKind::other: return report(hostPath, "not a regular file", 2);
    case platform::host::PathKind::unreachable:
    case platform::host::PathKind::regularFile:
    case platform::host::PathKind::stream: break;
  }
  FileHandle file = platform::host::kNoFile;
  if (const std::uint16_t error = platform::host::openHostFile(hostPath, file)) {
    return report(hostPath, "cannot open: " + std::string(errorText(error)), 3);
  }
  std::int64_t counts[256] = {};
  std::uint16_t error = 0;
  std::int64_t size = 0;
  if (kind != platform::host::PathKind::stream) error = platform::host::fileSize(file, size);
  // A regular file whose size says 0 may hold more than it says, and one of
  // a pseudo file system (/proc, /sys) holds what it makes as it is read,
  // whatever its size: both are read to their end, as a stream is.
  const bool toItsEnd = size == 0 || !platform::host::sizeIsLength(file);
  if (error == 0) error = toItsEnd ? countToEnd(file, counts) : countSizedFile(file, size, counts);
  platform::host::closeFile(file);
  if (error != 0) return reportReadError(hostPath, error);
  return writeTable(counts, facts);
}

}  // namespace

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string csvTable(const std::int64_t counts[256], const ProgramFacts& facts) {
  std::string table = "code,name,count\n";
  for (int code = 0; code < 256; ++code) {
    table.append(std::to_string(code)).append(",");
    table.append(csvField(facts.names[static_cast<std::size_t>(code)])).append(",");
    table.append(std::to_string(counts[code])).append("\n");
  }
  return table;
}

int writeCsvCounts(const std::string& hostPath, const ProgramFacts& facts) {
  return hostPath == "-" ? countStandardInput(facts) : countHostFile(hostPath, facts);
}

}  // namespace script
