// The six printers, each over the text makers of its format.
#include "script/printers.h"

#include "script/blocks_print.h"
#include "script/csv.h"
#include "script/edges.h"
#include "script/json_print.h"
#include "script/pairs_print.h"
#include "script/statistics.h"
#include "script/statistics_print.h"

namespace script {
namespace {

// --csv: the counts table; of several inputs each row led by its file.
class CountsPrinter : public ResultPrinter {
 public:
  CountsPrinter(const CommandRequest& request, const ProgramFacts& facts)
      : request_(request), facts_(facts), rows_(facts, request.fraction) {}
  void ask(SourceRequest&) const override {}
  std::string head() const override { return request_.namedResults ? "file," + std::string(rows_.header()) : ""; }
  void result(const Counted& counted, std::string& text) const override {
    if (!request_.namedResults) {
      text += csvTable(counted.counts, facts_, request_.fraction);
      return;
    }
    rows_.add(text, csvField(counted.range.name) + ",", counted.counts);
  }

 private:
  const CommandRequest& request_;
  const ProgramFacts& facts_;
  const CsvRows rows_;
};

// --stats and --json: the figures as text (a blank line between two), a
// CSV row under one header, or one JSON object a line, a file that failed
// among them.
class StatisticsPrinter : public ResultPrinter {
 public:
  explicit StatisticsPrinter(const CommandRequest& request) : request_(request) {}
  void ask(SourceRequest& source) const override {
    source.serial = true;
    source.monteCarlo = true;
  }
  // Of one input, the CSV header comes with its row: nothing is written
  // when it cannot be counted.
  std::string head() const override {
    return request_.format == Format::csv && request_.namedResults ? statisticsCsvHeader() : "";
  }
  void result(const Counted& counted, std::string& text) const override {
    if (request_.format == Format::csv && !request_.namedResults) text += statisticsCsvHeader();
    print(counted, text);
  }
  void failure(const SourceFailure& failure, std::string& text) const override {
    if (request_.format == Format::json) text += failureJson(failure);
  }
  std::string_view between() const override { return request_.format == Format::text ? "\n" : ""; }
  bool leavesPastEndUnsaid() const override { return request_.format == Format::csv; }

 private:
  void print(const Counted& counted, std::string& text) const {
    const Statistics statistics = statisticsOf(counted.counts, counted.serial, counted.monteCarlo);
    switch (request_.format) {
      case Format::text: text += statisticsText(counted.range, statistics); break;
      case Format::csv: text += statisticsCsvRow(counted.range, statistics); break;
      case Format::json: text += statisticsJson(counted.range, statistics, counted.counts); break;
    }
  }

  const CommandRequest& request_;
};

// --blocks: a row per block as the count goes, CSV or JSON.
class BlocksPrinter : public ResultPrinter {
 public:
  explicit BlocksPrinter(const CommandRequest& request)
      : request_(request),
        rows_(request.format == Format::json ? BlockFormat::json : BlockFormat::csv, request.namedResults) {}
  void ask(SourceRequest& source) const override {
    source.blocks = true;
    source.blockBytes = request_.blockBytes;
  }
  std::string head() const override { return rows_.begin(); }
  void block(std::string_view name, const BlockRecord& block, std::string& text) const override {
    rows_.addRow(text, name, block, block.offset == request_.offset);
  }
  // JSON rows are twice as long: kept for every thread, they would not fit
  // the process's room, so its blocks come in order.
  bool blockRowsApart() const override { return request_.format != Format::json; }
  std::size_t blockRowBytes() const override { return rows_.rowBytes(); }
  void result(const Counted&, std::string&) const override {}
  std::string tail() const override { return rows_.end(); }

 private:
  const CommandRequest& request_;
  const BlockPrinter rows_;
};

// --blocks --edges, of one input: a row where the entropy rises or falls,
// the thresholds from the block size unless given. Its one input's blocks
// come on one thread, in order: the finder follows them.
class EdgesPrinter : public ResultPrinter {
 public:
  explicit EdgesPrinter(const CommandRequest& request) : request_(request), rows_(request.format == Format::json) {}
  void ask(SourceRequest& source) const override {
    source.blocks = true;
    source.blockBytes = request_.blockBytes;
  }
  std::string head() const override { return rows_.begin(); }
  void start(std::int64_t blockBytes) const override {
    finder_.emplace(request_.edgeHigh ? EdgeThresholds{*request_.edgeHigh, *request_.edgeLow}
                                      : defaultEdgeThresholds(blockBytes));
  }
  void block(std::string_view, const BlockRecord& block, std::string& text) const override {
    if (const std::optional<Edge> edge = finder_->next(block)) text += rows_.row(*edge);
  }
  void result(const Counted&, std::string&) const override {}
  std::string tail() const override { return rows_.end(); }

 private:
  const CommandRequest& request_;
  mutable EdgePrinter rows_;
  mutable std::optional<EdgeFinder> finder_;
};

// --pairs: the figures as text (a blank line between two), the pairs that
// occur as CSV rows (of several inputs led by their file, the total's by
// an empty field), or one JSON object a line.
class PairsPrinter : public ResultPrinter {
 public:
  explicit PairsPrinter(const CommandRequest& request) : request_(request) {}
  void ask(SourceRequest& source) const override { source.pairs = true; }
  // Of one input, the CSV header comes with its rows: nothing is written
  // when it cannot be counted.
  std::string head() const override {
    return request_.format == Format::csv && request_.namedResults && request_.eachFile ? "file," + header() : "";
  }
  void result(const Counted& counted, std::string& text) const override {
    if (request_.format == Format::csv && !request_.namedResults) text += header();
    print(counted, request_.namedResults ? csvField(counted.range.name) + "," : "", false, text);
  }
  void total(const Totals& totals, std::string& text) const override {
    if (request_.format == Format::csv && !request_.eachFile) text += header();
    Counted named = totals.sum;
    if (request_.format == Format::text) named.range.name = "(all files)";
    print(named, request_.eachFile ? "," : "", true, text);
  }
  std::string_view between() const override { return request_.format == Format::text ? "\n" : ""; }
  bool leavesPastEndUnsaid() const override { return request_.format == Format::csv; }

 private:
  void print(const Counted& counted, std::string_view lead, bool isTotal, std::string& text) const {
    switch (request_.format) {
      case Format::text: text += pairsText(counted); break;
      case Format::csv: addPairRows(text, lead, pairsOf(counted)); break;
      case Format::json: text += pairsJson(counted, isTotal); break;
    }
  }

  static std::string header() { return "first,second,count\n"; }

  const CommandRequest& request_;
};

// --plot alone: the picture is all, and nothing goes to standard output.
class PictureOnlyPrinter : public ResultPrinter {
 public:
  void ask(SourceRequest&) const override {}
  void result(const Counted&, std::string&) const override {}
};

}  // namespace

void ResultPrinter::start(std::int64_t) const {}
void ResultPrinter::block(std::string_view, const BlockRecord&, std::string&) const {}
void ResultPrinter::failure(const SourceFailure&, std::string&) const {}
void ResultPrinter::total(const Totals&, std::string&) const {}

std::unique_ptr<ResultPrinter> printerFor(const CommandRequest& request, const ProgramFacts& facts) {
  switch (request.action) {
    case CommandAction::writeCsv: return std::make_unique<CountsPrinter>(request, facts);
    case CommandAction::writeStatistics: return std::make_unique<StatisticsPrinter>(request);
    case CommandAction::writeBlocks:
      if (request.edges) return std::make_unique<EdgesPrinter>(request);
      return std::make_unique<BlocksPrinter>(request);
    case CommandAction::writePairs: return std::make_unique<PairsPrinter>(request);
    default: return std::make_unique<PictureOnlyPrinter>();
  }
}

}  // namespace script
