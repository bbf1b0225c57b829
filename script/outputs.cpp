// The outputs: what each needs counted, and its printer.
#include "script/outputs.h"

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "script/blocks_print.h"
#include "script/csv.h"
#include "script/json_print.h"
#include "script/messages.h"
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

}  // namespace

int writeCountsTable(const CommandRequest& request, const ProgramFacts& facts) {
  Counted counted;
  if (const int failure = countSource(sourceOf(request), counted)) return failure;
  notePastEnd(counted.range);
  return writeOut(csvTable(counted.counts, facts, request.fraction));
}

int writeStatistics(const CommandRequest& request) {
  SourceRequest source = sourceOf(request);
  source.serial = true;
  source.monteCarlo = true;
  Counted counted;
  if (const int failure = countSource(source, counted)) return failure;
  const Statistics statistics = statisticsOf(counted.counts, counted.serial, counted.monteCarlo);
  switch (request.format) {
    case Format::text: return writeOut(statisticsText(counted.range, statistics));
    case Format::csv:
      notePastEnd(counted.range);
      return writeOut(statisticsCsvHeader() + statisticsCsvRow(counted.range, statistics));
    case Format::json: return writeOut(statisticsJson(counted.range, statistics, counted.counts));
  }
  return 1;
}

int writeBlocks(const CommandRequest& request) {
  SourceRequest source = sourceOf(request);
  source.blocks = true;
  source.blockBytes = request.blockBytes;
  BlockPrinter printer(request.format == Format::json ? BlockFormat::json : BlockFormat::csv);
  std::string pending = printer.begin();
  bool written = true;
  const auto letOut = [&] {
    written = written && platform::host::writeStandardOutput(pending);
    pending.clear();
  };
  BlockListener listener;
  listener.block = [&](const BlockRecord& block) {
    pending += printer.row(block);
    if (pending.size() >= kOutputChunk) letOut();
  };
  Counted counted;
  if (const int failure = countSource(source, counted, listener)) {
    letOut();  // the blocks before the failure are what was read
    return failure;
  }
  notePastEnd(counted.range);
  pending += printer.end();
  letOut();
  return written ? 0 : report("standard output", "write error", platform::kDeviceWriteFault);
}

}  // namespace script
