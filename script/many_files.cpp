// Several inputs in one run: listed by the file list, counted by the
// parallel counts, written here as they come, in order.
#include "script/many_files.h"

#include <charconv>

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "script/csv.h"
#include "script/file_list.h"
#include "script/messages.h"
#include "script/parallel_counts.h"

namespace script {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

class CsvOfEach {
 public:
  explicit CsvOfEach(const ProgramFacts& facts) {
    for (int code = 0; code < 256; ++code) {
      codeAndName_[code] = std::to_string(code) + "," + csvField(facts.names[static_cast<std::size_t>(code)]) + ",";
    }
  }

  void header() { pending_ += "file,code,name,count\n"; }

  void rows(std::string_view file, const std::int64_t counts[256]) {
    const std::string field = csvField(file);
    for (int code = 0; code < 256; ++code) {
      pending_.append(field).append(",").append(codeAndName_[code]);
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, counts[code]).ptr;
      pending_.append(digits, end).append("\n");
    }
  }

  void append(std::string_view text) { pending_.append(text); }

  bool flushIfFull() { return pending_.size() < kFlushBytes || flush(); }

  bool flush() {
    const bool written = platform::host::writeStandardOutput(pending_);
    pending_.clear();
    return written;
  }

 private:
  std::string codeAndName_[256];
  std::string pending_;
};

}  // namespace

int writeCsvOfEach(const ManyFilesRequest& request, const ProgramFacts& facts) {
  CsvOfEach csv(facts);
  if (request.eachFile) csv.header();
  std::int64_t total[256] = {};
  int firstFailure = 0;
  bool written = true;
  FileList list(request.files, request.recursive);
  const CountsSink sink = [&](const InputCounts& input) {
    if (!input.counted) {
      written = csv.flush();  // what came before it, first
      report(input.reportedName, input.reason, input.exitCode);
      if (firstFailure == 0) firstFailure = input.exitCode;
      return written;
    }
    for (int code = 0; code < 256; ++code) total[code] += input.counts[code];
    if (request.eachFile) csv.rows(input.name, input.counts);
    written = csv.flushIfFull();
    return written;
  };
  countEachInOrder(list, sink);
  if (written && request.total) {
    if (request.eachFile) {
      csv.rows("", total);
    } else {
      csv.append(csvTable(total, facts));
    }
  }
  if (!written || !csv.flush()) return report("standard output", "write error", platform::kDeviceWriteFault);
  return firstFailure;
}

}  // namespace script
