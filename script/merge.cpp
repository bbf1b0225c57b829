// Each input read line by line: a counts table with its facts, a
// statistics row after its header, or one JSON object a line (read with
// nlohmann-json's event parser, which hands over the digits of a number
// too large for 64 bits).
#include "script/merge.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "script/messages.h"
#include "script/record_reader.h"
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

// The members of one JSON object that a total or a failure record holds.
class ObjectReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::map<std::string, std::string, std::less<>> numbers;  // top-level numbers, as digits
  std::vector<std::string> counts;
  bool fileIsNull = false;
  bool hasError = false;

  bool null() override {
    fileIsNull = fileIsNull || (depth_ == 1 && key_ == "file");
    return true;
  }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t value) override { return number(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return number(std::to_string(value)); }
  bool number_float(number_float_t, const string_t& text) override { return number(text); }
  bool string(string_t&) override {
    hasError = hasError || (depth_ == 1 && key_ == "error");
    return true;
  }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return ++depth_ == 1; }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    inCounts_ = ++depth_ == 2 && key_ == "counts";
    return depth_ == 2;
  }
  bool end_array() override {
    --depth_;
    inCounts_ = false;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool number(std::string text) {
    if (inCounts_) counts.push_back(std::move(text));
    if (depth_ == 1) numbers[key_] = std::move(text);
    return true;
  }

  int depth_ = 0;
  std::string key_;
  bool inCounts_ = false;
};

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
    std::vector<std::string_view> fields = fieldsOf(line);
    if (*form_ == TotalForm::countsWithFraction) {
      if (fields.size() < 4) return refuse("is no row of a counts table");
      fields.pop_back();
    }
    if (fields.size() < 3) return refuse("is no row of a counts table");
    const std::optional<std::int64_t> number = integerOf(fields.back());
    if (!number) return refuse("is no row of a counts table");
    Totals& table = *table_;
    if (rowsSeen_ < 256) {
      if (integerOf(fields.front()) != rowsSeen_)
        return refuse("is not the row of byte value " + std::to_string(rowsSeen_));
      table.sum.counts[static_cast<std::size_t>(rowsSeen_++)] = *number;
      table.sum.range.length += *number;
      return true;
    }
    const std::string_view fact = fields.size() == 3 && fields[0].empty() ? fields[1] : "";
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
    constexpr std::size_t kFirstSum = 11;
    constexpr std::size_t kFirstCount = kFirstSum + 6;
    if (fields.size() != kFirstCount + 256 || !fields[0].empty()) return refuse("is no statistics row of a total");
    Totals totals;
    std::optional<std::int64_t> numbers[6];
    const std::optional<std::int64_t> offset = integerOf(fields[1]);
    const std::optional<std::int64_t> bytes = integerOf(fields[2]);
    const std::optional<count::WideSum> products = wideSumOf(fields[kFirstSum + 3]);
    for (std::size_t i = 0; i < 6; ++i) numbers[i] = i == 3 ? 0 : integerOf(fields[kFirstSum + i]);
    for (std::size_t code = 0; code < 256; ++code) {
      const std::optional<std::int64_t> n = integerOf(fields[kFirstCount + code]);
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
    add(totals);
    return true;
  }

  // One JSON object: a record of a file that failed, passed on, or a total.
  bool object(std::string_view line) {
    ObjectReader reader;
    if (!nlohmann::json::sax_parse(line, &reader)) return refuse("is no JSON object");
    const auto number = [&reader](std::string_view name) {
      const auto found = reader.numbers.find(name);
      return found == reader.numbers.end() ? std::nullopt : integerOf(found->second);
    };
    if (reader.hasError) {
      const std::optional<std::int64_t> exit = number("exit");
      if (!exit) return refuse("is a record of a failed file without its exit code");
      if (firstFailure_ == 0) firstFailure_ = static_cast<int>(*exit);
      failures_.append(line).append("\n");
      return true;
    }
    const auto products = reader.numbers.find("serial_products");
    if (!reader.fileIsNull || reader.counts.size() != 256 || products == reader.numbers.end()) {
      return refuse("is no total written by --total --json");
    }
    Totals totals;
    for (std::size_t code = 0; code < 256; ++code) {
      const std::optional<std::int64_t> n = integerOf(reader.counts[code]);
      if (!n) return refuse("is no total written by --total --json");
      totals.sum.counts[code] = *n;
    }
    const std::optional<count::WideSum> wide = wideSumOf(products->second);
    const std::optional<std::int64_t> values[] = {number("offset"),          number("length"),
                                                  number("files"),           number("failed"),
                                                  number("serial_bytes"),    number("monte_carlo_groups"),
                                                  number("monte_carlo_hits")};
    for (const auto& value : values) {
      if (!value) return refuse("is no total written by --total --json");
    }
    if (!wide) return refuse("is no total written by --total --json");
    totals.sum.range.offset = *values[0];
    totals.sum.range.length = *values[1];
    totals.files = *values[2];
    totals.failed = *values[3];
    totals.sum.serial.bytes = *values[4];
    totals.sum.monteCarlo.groups = *values[5];
    totals.sum.monteCarlo.hits = *values[6];
    totals.sum.serial.products = *wide;
    add(totals);
    return true;
  }

  const std::string statisticsHeader_ = withoutLineFeed(statisticsTotalCsvHeader());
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
  if (!platform::host::writeStandardOutput(text)) {
    return report("standard output", "write error", platform::kDeviceWriteFault);
  }
  const Totals& sum = merger.sum();
  if (sum.failed > 0) reportFailedFiles(sum.failed, sum.files + sum.failed);
  return merger.firstFailure();
}

}  // namespace script
