// The total's forms: the counts table with three rows of facts after it,
// the statistics row with its sums and counts in columns of their own,
// the JSON object with its sums as members, and the text block.
#include "script/total_print.h"

#include "script/csv.h"
#include "script/json_print.h"
#include "script/statistics.h"
#include "script/statistics_print.h"
#include "script/totals.h"

namespace script {
namespace {

std::string withoutLastLineFeed(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

Statistics statisticsOfSum(const Counted& sum) { return statisticsOf(sum.counts, sum.serial, sum.monteCarlo); }

// The in-order sums, as names and digits, in the order both forms give them.
std::string sumsCsv(const Totals& totals) {
  const Counted& sum = totals.sum;
  std::string row = "," + std::to_string(totals.files) + "," + std::to_string(totals.failed) + "," +
                    std::to_string(sum.serial.bytes) + "," + decimalOf(sum.serial.products) + "," +
                    std::to_string(sum.monteCarlo.groups) + "," + std::to_string(sum.monteCarlo.hits);
  const count::ByteJoins& joins = sum.serial.joins;
  for (const std::int64_t n : {joins.ones, joins.sequences, joins.startingOnes, joins.endingOnes}) {
    row += "," + std::to_string(n);
  }
  for (const std::int64_t n : sum.counts) row += "," + std::to_string(n);
  return row;
}

class TotalPrinter : public ResultPrinter {
 public:
  TotalPrinter(const CommandRequest& request, const ProgramFacts& facts)
      : request_(request), rows_(facts, request.fraction) {}
  void ask(SourceRequest& source) const override {
    if (request_.action == CommandAction::writeCsv) return;
    source.serial = true;
    source.monteCarlo = true;
  }
  void result(const Counted&, std::string&) const override {}
  void failure(const SourceFailure& failure, std::string& text) const override {
    if (request_.format == Format::json && request_.action == CommandAction::writeStatistics) {
      text += failureJson(failure);
    }
  }
  void total(const Totals& totals, std::string& text) const override {
    if (request_.action == CommandAction::writeCsv) {
      countsTable(totals, text);
      return;
    }
    Counted named = totals.sum;
    const Statistics statistics = statisticsOfSum(named);
    switch (request_.format) {
      case Format::text:
        named.range.name = "(all files)";
        text += statisticsText(named.range, statistics);
        text += "Files:               " + std::to_string(totals.files) + " counted, " + std::to_string(totals.failed) +
                " failed\n";
        break;
      case Format::csv:
        named.range.name.clear();
        text += statisticsTotalCsvHeader() + "\n";
        text += withoutLastLineFeed(statisticsCsvRow(named.range, statistics)) + sumsCsv(totals) + "\n";
        break;
      case Format::json: text += totalJson(totals, statistics); break;
    }
  }

 private:
  // The table of one file's counts, then a row for each fact: an empty
  // code, the fact's name, its number.
  void countsTable(const Totals& totals, std::string& text) const {
    text += rows_.header();
    rows_.add(text, "", totals.sum.counts);
    std::int64_t bytes = 0;
    for (const std::int64_t n : totals.sum.counts) bytes += n;
    const std::string_view end = request_.fraction ? ",\n" : "\n";
    for (const auto& [name, value] : {std::pair{"files", totals.files}, {"bytes", bytes}, {"failed", totals.failed}}) {
      text.append(",").append(name).append(",").append(std::to_string(value)).append(end);
    }
  }

  // The object of the figures, then the facts and sums; the neighbours'
  // products last, in as many digits as they take.
  static std::string totalJson(const Totals& totals, const Statistics& statistics) {
    const Counted& sum = totals.sum;
    std::string object = statisticsJson(sum.range, statistics, sum.counts, true);
    object.resize(object.size() - 2);  // "}\n"
    object += ",\"files\":" + std::to_string(totals.files) + ",\"bytes\":" + std::to_string(statistics.bytes) +
              ",\"failed\":" + std::to_string(totals.failed) + ",\"serial_bytes\":" + std::to_string(sum.serial.bytes) +
              ",\"monte_carlo_groups\":" + std::to_string(sum.monteCarlo.groups) +
              ",\"monte_carlo_hits\":" + std::to_string(sum.monteCarlo.hits) +
              ",\"join_ones\":" + std::to_string(sum.serial.joins.ones) +
              ",\"join_sequences\":" + std::to_string(sum.serial.joins.sequences) +
              ",\"join_starting_ones\":" + std::to_string(sum.serial.joins.startingOnes) +
              ",\"join_ending_ones\":" + std::to_string(sum.serial.joins.endingOnes) +
              ",\"serial_products\":" + decimalOf(sum.serial.products) + "}\n";
    return object;
  }

  const CommandRequest& request_;
  const CsvRows rows_;
};

}  // namespace

std::string statisticsTotalCsvHeader() {
  std::string header = withoutLastLineFeed(statisticsCsvHeader()) +
                       ",files,failed,serial_bytes,serial_products,monte_carlo_groups,monte_carlo_hits"
                       ",join_ones,join_sequences,join_starting_ones,join_ending_ones";
  for (int code = 0; code < 256; ++code) header += ",count_" + std::to_string(code);
  return header;
}

std::unique_ptr<ResultPrinter> totalPrinterFor(const CommandRequest& request, const ProgramFacts& facts) {
  return std::make_unique<TotalPrinter>(request, facts);
}

}  // namespace script
