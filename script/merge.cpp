// Each input read line by line: a counts table with its facts, a
// statistics row after its header, or one JSON object a line (scanned,
// its numbers kept as digits: a sum may pass 64 bits).
#include "script/merge.h"

#include <algorithm>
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

std::optional<std::int64_t> integerOf(std::string_view text) { return valueOfDigits<std::int64_t>(text); }

// The fields of a CSV row without quotes, into `fields`, its room kept.
void fieldsOf(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

// Where a total's numbers stand in the line of its form.
struct TotalTexts {
  std::string_view offset, length, files, failed, serialBytes, serialProducts, monteCarloGroups, monteCarloHits;
  std::string_view joinOnes, joinSequences, joinStartingOnes, joinEndingOnes;
  const std::string_view* counts;  // the 256 counts
};

// The total the texts hold; none when any of them is no number in range.
std::optional<Totals> totalsOf(const TotalTexts& texts) {
  const auto read = [](std::string_view text, auto& number) {
    const auto value = valueOfDigits<std::remove_reference_t<decltype(number)>>(text);
    if (value) number = *value;
    return value.has_value();
  };
  Totals totals;
  Counted& sum = totals.sum;
  count::ByteJoins& joins = sum.serial.joins;
  bool whole = read(texts.offset, sum.range.offset) && read(texts.length, sum.range.length) &&
               read(texts.files, totals.files) && read(texts.failed, totals.failed) &&
               read(texts.serialBytes, sum.serial.bytes) && read(texts.serialProducts, sum.serial.products) &&
               read(texts.monteCarloGroups, sum.monteCarlo.groups) && read(texts.monteCarloHits, sum.monteCarlo.hits) &&
               read(texts.joinOnes, joins.ones) && read(texts.joinSequences, joins.sequences) &&
               read(texts.joinStartingOnes, joins.startingOnes) && read(texts.joinEndingOnes, joins.endingOnes);
  for (std::size_t code = 0; whole && code < 256; ++code) whole = read(texts.counts[code], sum.counts[code]);
  if (!whole) return std::nullopt;
  return totals;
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
    fieldsOf(line, fields_);
    // The figures' columns, then the sums and facts, then the counts.
    const std::string_view* sums = fields_.data() + figureColumns_;
    constexpr std::size_t kSums = 10;
    if (fields_.size() != figureColumns_ + kSums + 256 || !fields_[0].empty()) {
      return refuse("is no statistics row of a total");
    }
    const std::optional<Totals> totals = totalsOf({fields_[1], fields_[2], sums[0], sums[1], sums[2], sums[3], sums[4],
                                                   sums[5], sums[6], sums[7], sums[8], sums[9], sums + kSums});
    if (!totals) return refuse("is no statistics row of a total");
    add(*totals);
    return true;
  }

  // One JSON object: a record of a file that failed, passed on, or a total.
  bool object(std::string_view line) {
    if (!readJsonMembers(line, members_)) return refuse("is no JSON object of a total or a failed file");
    if (members_["error"].starts_with('"')) {
      const std::optional<std::int64_t> exit = integerOf(members_["exit"]);
      if (!exit) return refuse("is a record of a failed file without its exit code");
      if (firstFailure_ == 0) firstFailure_ = static_cast<int>(*exit);
      failures_.append(line).append("\n");
      return true;
    }
    const JsonMembers& m = members_;
    const std::optional<Totals> totals =
        m["file"] == "null" && m.counts.size() == 256
            ? totalsOf({m["offset"], m["length"], m["files"], m["failed"], m["serial_bytes"], m["serial_products"],
                        m["monte_carlo_groups"], m["monte_carlo_hits"], m["join_ones"], m["join_sequences"],
                        m["join_starting_ones"], m["join_ending_ones"], m.counts.data()})
            : std::nullopt;
    if (!totals) return refuse("is no total written by --total --json");
    add(*totals);
    return true;
  }

  JsonMembers members_;                   // the last object's, its room kept from line to line
  std::vector<std::string_view> fields_;  // the last statistics row's, likewise
  const std::string statisticsHeader_ = statisticsTotalCsvHeader();
  const std::size_t figureColumns_ = std::ranges::count(statisticsCsvHeader(), ',') + 1;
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
  while (const std::optional<std::string_view> line = reader.next()) {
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
