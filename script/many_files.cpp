// Several FILEs in one run: listed by the file list, counted by the
// parallel counts through the source, each file's output made by the
// printers on the thread that counted it and written here in order, and
// summed for the total.
#include "script/many_files.h"

#include <functional>

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "script/csv.h"
#include "script/file_list.h"
#include "script/json_print.h"
#include "script/messages.h"
#include "script/parallel_counts.h"
#include "script/statistics.h"
#include "script/statistics_print.h"

namespace script {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

// Standard output, let out in pieces of about kFlushBytes.
class Output {
 public:
  void add(std::string_view text) { pending_.append(text); }
  bool letOutIfFull() { return pending_.size() < kFlushBytes || letOut(); }
  bool letOut() {
    written_ = written_ && platform::host::writeStandardOutput(pending_);
    pending_.clear();
    return written_;
  }
  bool written() const { return written_; }

 private:
  std::string pending_;
  bool written_ = true;
};

// The sum of every counted range: counts and in-order sums add, each
// file's pairs and groups kept within it.
class Total {
 public:
  explicit Total(std::int64_t offset) { sum_.range.offset = offset; }
  void add(const Counted& counted) {
    for (std::size_t value = 0; value < 256; ++value) sum_.counts[value] += counted.counts[value];
    sum_.range.length += counted.range.length;
    sum_.serial.bytes += counted.serial.bytes;
    sum_.serial.products += counted.serial.products;
    sum_.serial.joins.ones += counted.serial.joins.ones;
    sum_.serial.joins.sequences += counted.serial.joins.sequences;
    sum_.serial.joins.startingOnes += counted.serial.joins.startingOnes;
    sum_.serial.joins.endingOnes += counted.serial.joins.endingOnes;
    sum_.monteCarlo.groups += counted.monteCarlo.groups;
    sum_.monteCarlo.hits += counted.monteCarlo.hits;
    ++files_;
  }
  const Counted& sum() const { return sum_; }
  std::int64_t files() const { return files_; }

 private:
  Counted sum_;
  std::int64_t files_ = 0;
};

// What each printer makes of a file's result, or of the total: its output,
// added to `text`. Called on several threads at once, a file on each.
using Printer = std::function<void(const Counted& counted, std::string& text)>;

void sayPastEnd(const RangeFacts& range) {
  if (!range.pastEnd) return;
  report(range.name, "offset " + std::to_string(range.offset) + " is at or past the end: an empty range", 0);
}

// Counts each input, its output made by `each` on the thread that counted
// it (when the request wants a result per file) and the sum's by `total`
// (when it wants that); `between` goes between two outputs. `notePastEnd`:
// the output has no room to say that a range was empty.
int countEach(const CommandRequest& request, const SourceRequest& asked, Output& output, const Printer& each,
              const Printer& total, bool notePastEnd, std::string_view between) {
  FileList list(request.files, request.recursive);
  Total sum(request.offset);
  int firstFailure = 0;
  bool first = true;
  const auto put = [&](const std::string& text) {
    if (!first) output.add(between);
    output.add(text);
    first = false;
  };
  const CountsPreparer prepare = [&](InputCounts& input) {
    input.prepared.clear();
    if (input.counted && request.eachFile) each(input.result, input.prepared);
  };
  const CountsSink sink = [&](const InputCounts& input) {
    if (!input.counted) {
      output.letOut();  // what came before it, first
      report(input.failure.name, input.failure.reason, input.failure.exitCode);
      if (firstFailure == 0) firstFailure = input.failure.exitCode;
      return output.written();
    }
    sum.add(input.result);
    if (request.eachFile) {
      if (notePastEnd) sayPastEnd(input.result.range);
      put(input.prepared);
    }
    return output.letOutIfFull();
  };
  countEachInOrder(list, asked, sink, prepare);
  if (output.written() && request.total) {
    std::string text;
    total(sum.sum(), text);
    put(text);
  }
  if (!output.letOut()) return report("standard output", "write error", platform::kDeviceWriteFault);
  return firstFailure;
}

SourceRequest sourceOf(const CommandRequest& request) {
  SourceRequest source;
  source.offset = request.offset;
  source.length = request.length;
  return source;
}

}  // namespace

int writeCountsTablesOfEach(const CommandRequest& request, const ProgramFacts& facts) {
  Output output;
  const CsvRows rows(facts, request.fraction);
  if (request.eachFile) output.add("file," + std::string(rows.header()));
  const Printer each = [&](const Counted& counted, std::string& text) {
    rows.add(text, csvField(counted.range.name) + ",", counted.counts);
  };
  const Printer total = [&](const Counted& sum, std::string& text) {
    if (!request.eachFile) text += rows.header();
    rows.add(text, request.eachFile ? "," : "", sum.counts);
  };
  return countEach(request, sourceOf(request), output, each, total, true, "");
}

int writeStatisticsOfEach(const CommandRequest& request) {
  SourceRequest asked = sourceOf(request);
  asked.serial = true;
  asked.monteCarlo = true;
  Output output;
  if (request.format == Format::csv) output.add(statisticsCsvHeader());
  const auto print = [&](const Counted& counted, bool isTotal, std::string& text) {
    const Statistics statistics = statisticsOf(counted.counts, counted.serial, counted.monteCarlo);
    switch (request.format) {
      case Format::text: text += statisticsText(counted.range, statistics); break;
      case Format::csv: text += statisticsCsvRow(counted.range, statistics); break;
      case Format::json: text += statisticsJson(counted.range, statistics, counted.counts, isTotal); break;
    }
  };
  const Printer each = [&](const Counted& counted, std::string& text) { print(counted, false, text); };
  const Printer total = [&](const Counted& sum, std::string& text) {
    Counted named = sum;
    if (request.format == Format::text) named.range.name = "(all files)";
    print(named, true, text);
  };
  const std::string_view between = request.format == Format::text ? "\n" : "";
  return countEach(request, asked, output, each, total, request.format == Format::csv, between);
}

}  // namespace script
