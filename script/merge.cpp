// Each input read line by line: a counts table with its facts, a
// statistics row after its header, or one JSON object a line (scanned,
// its numbers kept as digits: a sum may pass 64 bits).
#include "script/merge.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/rules/dos_errors.h"
#include "script/json_members.h"
#include "script/messages.h"
#include "script/record_reader.h"
#include "script/statistics_print.h"
#include "script/total_print.h"
#include "script/totals.h"

namespace script {
namespace {

enum class TotalForm { counts, countsWithFraction, statistics, json };

std::optional<std::int64_t> integerOf(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::string withoutLineFeed(std::string line) {
  line.pop_back();
  return line;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// Everything read so far, and where the input stands.
class Merger {
 public:
  // False when `line` is no part of a total of the form so far: `problem` says why.
  bool take(std::string_view line) {
    if (table_) return tableRow(line);
    if (rowDue_) return statisticsRow(line);
    if (line.starts_with('{')) return setForm(TotalForm::json) && object(line);
    if (line == "code,name,count" || line == "code,name,count,fraction") {
      if (!setForm(line.ends_with("fraction") ? TotalForm::countsWithFraction : TotalForm::counts)) return false;
      table_.emplace();
      rowsSeen_ = 0;
      return true;
    }
    if (line == statisticsHeader_) {
      rowDue_ = setForm(TotalForm::statistics);
      return rowDue_;
    }
    return refuse("is no total written by --total");
  }

  // At the end of an input: false when it ends inside a total.
  bool inputEnds() {
    if (table_ && rowsSeen_ == 256 && table_->files == 0) {
      return refuse("is a counts table without a total's rows of files, bytes and failed");
    }
    return (!table_ && !rowDue_) || refuse("ends within a total");
  }

  const std::string& problem() const { return problem_; }
  bool holdsAny() const { return totals_ > 0; }
  TotalForm form() const { return *form_; }
  const Totals& sum() const { return sum_; }
  const std::string& failures() const { return failures_; }
  int firstFailure() const { return firstFailure_; }

 private:
  bool refuse(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  bool setForm(TotalForm form) {
    if (!form_) form_ = form;
    return *form_ == form || refuse("holds a total of another form than the first total's");
  }

  void add(const Totals& totals) {
    if (totals_++ == 0) sum_.sum.range.offset = totals.sum.range.offset;
    addTotals(sum_, totals);
  }

  // A row of the counts table, or of the facts after it; the last fact ends the table.
  bool tableRow(std::string_view line) {
    // The code before the first comma and the count after the last, the
    // name between them whatever it holds; a fraction after the count.
    if (*form_ == TotalForm::countsWithFraction) line = line.substr(0, std::min(line.rfind(','), line.size()));
    const std::size_t first = line.find(',');
    const std::size_t last = line.rfind(',');
    if (first == std::string_view::npos || first == last) return refuse("is no row of a counts table");
    const std::string_view code = line.substr(0, first);
    const std::optional<std::int64_t> number = integerOf(line.substr(last + 1));
    if (!number) return refuse("is no row of a counts table");
    Totals& table = *table_;
    if (rowsSeen_ < 256) {
      if (integerOf(code) != rowsSeen_) return refuse("is not the row of byte value " + std::to_string(rowsSeen_));
      table.sum.counts[static_cast<std::size_t>(rowsSeen_++)] = *number;
      table.sum.range.length += *number;
      return true;
    }
    const std::string_view fact = code.empty() ? line.substr(first + 1, last - first - 1) : "";
    if (fact == "files") {
      table.files = *number;
    } else if (fact == "failed") {
      table.failed = *number;
      add(table);
      table_.reset();
    } else if (fact != "bytes") {
      return refuse("is no fact of a total: files, bytes, failed");
    }
    return true;
  }

  bool statisticsRow(std::string_view line) {
    rowDue_ = false;
    const std::vector<std::string_view> fields = fieldsOf(line);
    // The figures' columns, then the sums and facts, then the counts.
    const std::size_t firstSum = figureColumns_;
    constexpr std::size_t kSums = 10;
    const std::size_t firstCount = firstSum + kSums;
    if (fields.size() != firstCount + 256 || !fields[0].empty()) return refuse("is no statistics row of a total");
    Totals totals;
    std::optional<std::int64_t> numbers[kSums];
    const std::optional<std::int64_t> offset = integerOf(fields[1]);
    const std::optional<std::int64_t> bytes = integerOf(fields[2]);
    const std::optional<count::WideSum> products = wideSumOf(fields[firstSum + 3]);
    for (std::size_t i = 0; i < kSums; ++i) numbers[i] = i == 3 ? 0 : integerOf(fields[firstSum + i]);
    for (std::size_t code = 0; code < 256; ++code) {
      const std::optional<std::int64_t> n = integerOf(fields[firstCount + code]);
      if (!n) return refuse("is no statistics row of a total");
      totals.sum.counts[code] = *n;
    }
    for (const auto& number : numbers) {
      if (!number) return refuse("is no statistics row of a total");
    }
    if (!offset || !bytes || !products) return refuse("is no statistics row of a total");
    totals.sum.range.offset = *offset;
    totals.sum.range.length = *bytes;
    totals.files = *numbers[0];
    totals.failed = *numbers[1];
    totals.sum.serial.bytes = *numbers[2];
    totals.sum.serial.products = *products;
    totals.sum.monteCarlo.groups = *numbers[4];
    totals.sum.monteCarlo.hits = *numbers[5];
    totals.sum.serial.joins = {*numbers[6], *numbers[7], *numbers[8], *numbers[9]};
    add(totals);
    return true;
  }

  // One JSON object: a record of a file that failed, passed on, or a total.
  bool object(std::string_view line) {
    if (!readJsonMembers(line, members_)) return refuse("is no JSON object of a total or a failed file");
    const auto number = [this](std::string_view name) { return integerOf(members_[name]); };
    if (members_["error"].starts_with('"')) {
      const std::optional<std::int64_t> exit = number("exit");
      if (!exit) return refuse("is a record of a failed file without its exit code");
      if (firstFailure_ == 0) firstFailure_ = static_cast<int>(*exit);
      failures_.append(line).append("\n");
      return true;
    }
    Totals totals;
    const std::optional<count::WideSum> products = wideSumOf(members_["serial_products"]);
    const std::optional<std::int64_t> values[] = {number("offset"),
                                                  number("length"),
                                                  number("files"),
                                                  number("failed"),
                                                  number("serial_bytes"),
                                                  number("monte_carlo_groups"),
                                                  number("monte_carlo_hits"),
                                                  number("join_ones"),
                                                  number("join_sequences"),
                                                  number("join_starting_ones"),
                                                  number("join_ending_ones")};
    bool whole = members_["file"] == "null" && members_.counts.size() == 256 && products.has_value();
    for (const auto& value : values) whole = whole && value.has_value();
    for (std::size_t code = 0; whole && code < 256; ++code) {
      const std::optional<std::int64_t> n = integerOf(members_.counts[code]);
      whole = n.has_value();
      if (whole) totals.sum.counts[code] = *n;
    }
    if (!whole) return refuse("is no total written by --total --json");
    totals.sum.range.offset = *values[0];
    totals.sum.range.length = *values[1];
    totals.files = *values[2];
    totals.failed = *values[3];
    totals.sum.serial.bytes = *values[4];
    totals.sum.monteCarlo.groups = *values[5];
    totals.sum.monteCarlo.hits = *values[6];
    totals.sum.serial.joins = {*values[7], *values[8], *values[9], *values[10]};
    totals.sum.serial.products = *products;
    add(totals);
    return true;
  }

  JsonMembers members_;  // the last object's, its room kept from line to line
  const std::string statisticsHeader_ = withoutLineFeed(statisticsTotalCsvHeader());
  const std::size_t figureColumns_ = fieldsOf(withoutLineFeed(statisticsCsvHeader())).size();
  std::optional<TotalForm> form_;
  std::optional<Totals> table_;  // a counts table being read
  std::int64_t rowsSeen_ = 0;
  bool rowDue_ = false;  // a statistics header read, its row not yet
  Totals sum_;
  std::int64_t totals_ = 0;
  std::string failures_;
  int firstFailure_ = 0;
  std::string problem_;
};

// Reads one input into `merger`: 0, or the exit code of its report.
int readInput(const std::string& name, Merger& merger) {
  RecordReader reader(name, '\n');
  std::int64_t lineNumber = 0;
  while (std::optional<std::string> line = reader.next()) {
    ++lineNumber;
    if (!merger.take(*line)) return report(name, "line " + std::to_string(lineNumber) + " " + merger.problem(), 1);
  }
  if (const std::uint16_t error = reader.error()) {
    if (!reader.failedToOpen()) return report(name, "read error: " + std::string(errorText(error)), 154);
    if (error == platform::kFileNotFound || error == platform::kPathNotFound) return report(name, "no such file", 2);
    return report(name, "cannot open: " + std::string(errorText(error)), 3);
  }
  if (!merger.inputEnds()) return report(name, merger.problem(), 1);
  return 0;
}

// The request the total's printer would have had for this form.
CommandRequest requestOf(TotalForm form) {
  CommandRequest request;
  request.total = true;
  request.eachFile = false;
  request.namedResults = true;
  request.action = form == TotalForm::counts || form == TotalForm::countsWithFraction ? CommandAction::writeCsv
                                                                                      : CommandAction::writeStatistics;
  request.format = form == TotalForm::json ? Format::json : Format::csv;
  request.fraction = form == TotalForm::countsWithFraction;
  return request;
}

}  // namespace

int mergeTotals(const CommandRequest& request, const ProgramFacts& facts) {
  Merger merger;
  bool standardInputRead = false;
  for (const std::string& name : request.files) {
    if (name == "-" && std::exchange(standardInputRead, true)) return report(name, "standard input is read once", 1);
    if (const int failure = readInput(name, merger)) return failure;
  }
  if (!merger.holdsAny()) return report(request.files.front(), "holds no total written by --total", 1);
  const CommandRequest printerRequest = requestOf(merger.form());
  std::string text = merger.failures();
  totalPrinterFor(printerRequest, facts)->total(merger.sum(), text);
  if (const int failure = writeOrReport(text)) return failure;
  const Totals& sum = merger.sum();
  if (sum.failed > 0) reportFailedFiles(sum.failed, sum.files + sum.failed);
  return merger.firstFailure();
}

}  // namespace script
