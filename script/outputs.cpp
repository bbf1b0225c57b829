// The outputs: what each needs counted, and its printer.
#include "script/outputs.h"

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "script/blocks_print.h"
#include "script/csv.h"
#include "script/edges.h"
#include "script/json_print.h"
#include "script/messages.h"
#include "script/plot.h"
#include "script/progress.h"
#include "script/source.h"
#include "script/statistics.h"
#include "script/statistics_print.h"

namespace script {
namespace {

// Written blocks are let out at about this size, so memory stays flat.
constexpr std::size_t kOutputChunk = 64 * 1024;

SourceRequest sourceOf(const CommandRequest& request) {
  SourceRequest source;
  source.name = request.files.front();
  source.offset = request.offset;
  source.length = request.length;
  return source;
}

int writeOut(std::string_view text) {
  if (!platform::host::writeStandardOutput(text)) {
    return report("standard output", "write error", platform::kDeviceWriteFault);
  }
  return 0;
}

// Where the output itself has no room to say it.
void notePastEnd(const RangeFacts& range) {
  if (!range.pastEnd) return;
  report(range.name, "offset " + std::to_string(range.offset) + " is at or past the end: an empty range", 0);
}

// What any counting output may have beside it: the picture (--plot), and
// the progress line while the count goes on.
class Extras {
 public:
  explicit Extras(const CommandRequest& request) : request_(request) {}

  // Before the count: 0, or the exit code of a picture that cannot be made.
  int start() { return request_.plotFile.empty() ? 0 : picture_.create(request_.plotFile); }

  // What the count must give them: the blocks, for the picture's line.
  SourceRequest source() const {
    SourceRequest source = sourceOf(request_);
    if (!request_.plotFile.empty()) {
      source.blocks = true;
      source.blockBytes = request_.blockBytes;
    }
    return source;
  }

  // `listener`, and what they hear of the count.
  BlockListener listening(BlockListener listener) {
    listener.start = [this, start = std::move(listener.start)](const RangeFacts& range, std::int64_t blockBytes) {
      const std::int64_t total = range.size ? range.length : request_.length.value_or(kUnknownTotal);
      progress_.emplace(total, request_.progress && platform::host::standardErrorIsTerminal(), hostTerminal());
      if (start) start(range, blockBytes);
    };
    if (!request_.plotFile.empty()) {
      listener.block = [this, block = std::move(listener.block)](const BlockRecord& record) {
        if (block) block(record);
        picture_.addBlock(record);
      };
    }
    listener.progress = [this](std::int64_t done) { progress_->update(done); };
    return listener;
  }

  // Before standard output is written, which the line must not be mixed
  // into; it comes back at the next run.
  void clearTheTerminal() {
    if (progress_) progress_->end();
  }

  // After the count and the output: the picture written and named.
  int finish(const Counted& counted) {
    clearTheTerminal();
    return request_.plotFile.empty() ? 0 : picture_.finish(counted.range, counted.counts, counted.blockBytes);
  }

 private:
  const CommandRequest& request_;
  PictureFile picture_;
  std::optional<ProgressLine> progress_;
};

// The output, then the picture: each failure reported, the first one's
// exit code given.
int bothDone(int outputFailure, Extras& extras, const Counted& counted) {
  if (outputFailure != 0) return outputFailure;
  return extras.finish(counted);
}

// The counts alone of the request's range, the picture's file made ready
// first; 0, or the exit code of a failure, reported.
int countCounts(Extras& extras, Counted& counted) {
  if (const int failure = extras.start()) return failure;
  if (const int failure = countSource(extras.source(), counted, extras.listening({}))) return failure;
  extras.clearTheTerminal();
  notePastEnd(counted.range);
  return 0;
}

}  // namespace

int writePicture(const CommandRequest& request) {
  Extras extras(request);
  Counted counted;
  if (const int failure = countCounts(extras, counted)) return failure;
  return extras.finish(counted);
}

int writeCountsTable(const CommandRequest& request, const ProgramFacts& facts) {
  Extras extras(request);
  Counted counted;
  if (const int failure = countCounts(extras, counted)) return failure;
  return bothDone(writeOut(csvTable(counted.counts, facts, request.fraction)), extras, counted);
}

int writeStatistics(const CommandRequest& request) {
  Extras extras(request);
  if (const int failure = extras.start()) return failure;
  SourceRequest source = extras.source();
  source.serial = true;
  source.monteCarlo = true;
  Counted counted;
  if (const int failure = countSource(source, counted, extras.listening({}))) return failure;
  extras.clearTheTerminal();
  const Statistics statistics = statisticsOf(counted.counts, counted.serial, counted.monteCarlo);
  switch (request.format) {
    case Format::text: return bothDone(writeOut(statisticsText(counted.range, statistics)), extras, counted);
    case Format::csv:
      notePastEnd(counted.range);
      return bothDone(writeOut(statisticsCsvHeader() + statisticsCsvRow(counted.range, statistics)), extras, counted);
    case Format::json:
      return bothDone(writeOut(statisticsJson(counted.range, statistics, counted.counts)), extras, counted);
  }
  return 1;
}

int writeBlocks(const CommandRequest& request) {
  Extras extras(request);
  if (const int failure = extras.start()) return failure;
  SourceRequest source = extras.source();
  source.blocks = true;
  source.blockBytes = request.blockBytes;
  BlockPrinter printer(request.format == Format::json ? BlockFormat::json : BlockFormat::csv);
  EdgePrinter edgePrinter(request.format == Format::json);
  std::optional<EdgeFinder> edges;
  std::string pending = request.edges ? edgePrinter.begin() : printer.begin();
  bool written = true;
  const auto letOut = [&] {
    extras.clearTheTerminal();
    written = written && platform::host::writeStandardOutput(pending);
    pending.clear();
  };
  BlockListener listener;
  listener.start = [&](const RangeFacts&, std::int64_t blockBytes) {
    if (!request.edges) return;
    EdgeThresholds thresholds = defaultEdgeThresholds(blockBytes);
    if (request.edgeHigh) thresholds = {*request.edgeHigh, *request.edgeLow};
    edges.emplace(thresholds);
  };
  listener.block = [&](const BlockRecord& block) {
    if (!edges) {
      pending += printer.row(block);
    } else if (const std::optional<Edge> edge = edges->next(block)) {
      pending += edgePrinter.row(*edge);
    }
    if (pending.size() >= kOutputChunk) letOut();
  };
  Counted counted;
  if (const int failure = countSource(source, counted, extras.listening(std::move(listener)))) {
    letOut();  // the blocks before the failure are what was read
    return failure;
  }
  notePastEnd(counted.range);
  pending += request.edges ? edgePrinter.end() : printer.end();
  letOut();
  return bothDone(written ? 0 : report("standard output", "write error", platform::kDeviceWriteFault), extras, counted);
}

}  // namespace script
