// The inputs listed by the file list, counted by the parallel counts,
// printed by the request's printer on the thread that counted each, and
// written here in order; the sum kept for the total.
#include "script/pipeline.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "script/file_list.h"
#include "script/hilbert_map.h"
#include "script/messages.h"
#include "script/output_guard.h"
#include "script/parallel_counts.h"
#include "script/plot.h"
#include "script/progress.h"
#include "script/report.h"
#include "script/totals.h"

namespace script {
namespace {

// What a request has beside its output: the pictures and the page of its
// one result (--plot, --map, --report), and the progress line while the count goes on (of several
// inputs, the bytes done so far).
class Extras {
 public:
  explicit Extras(const CommandRequest& request) : request_(request) {}

  // Before the count: 0, or the exit code of a picture that cannot be made.
  int start() {
    if (!request_.mapFile.empty()) {
      const MapColouring colouring = request_.mapByEntropy ? MapColouring::byEntropy : MapColouring::byClass;
      if (const int failure = map_.create(request_.mapFile, colouring)) return failure;
    }
    if (!request_.reportFile.empty()) {
      if (const int failure = report_.create(request_.reportFile)) return failure;
    }
    return request_.plotFile.empty() ? 0 : picture_.create(request_.plotFile);
  }

  // What the count must give them: the blocks, for the picture's line or
  // the map's cells, and for the page its figures' sums and pairs too.
  void ask(SourceRequest& source) const {
    if (!request_.reportFile.empty()) askForReport(source, request_.blockBytes);
    if (!request_.mapFile.empty()) {
      source.blocks = true;
      source.mostBlocks = kMapCells;
      source.blockKinds = false;
    }
    if (request_.plotFile.empty()) return;
    source.blocks = true;
    source.blockBytes = request_.blockBytes;
  }

  void started(const RangeFacts& range) {
    startProgress(range.size ? range.length : request_.length.value_or(kUnknownTotal));
  }
  // Of several inputs, whose sizes are not known ahead: the bytes done.
  void startedSeveral() { startProgress(kUnknownTotal); }
  // Whether they follow the blocks.
  bool takeBlocks() const {
    return !request_.mapFile.empty() || !request_.plotFile.empty() || !request_.reportFile.empty();
  }
  void addBlock(const BlockRecord& block) {
    if (!request_.plotFile.empty()) picture_.addBlock(block);
    if (!request_.mapFile.empty()) map_.addBlock(block);
    if (!request_.reportFile.empty()) report_.addBlock(block);
  }
  void progress(std::int64_t done) { progress_->update(done); }

  // Before standard output is written, which the line must not be mixed
  // into; it comes back at the next run.
  void clearTheTerminal() {
    if (progress_) progress_->end();
  }

  // After the count and the output: the picture written and named.
  int finish(const Counted& counted) {
    clearTheTerminal();
    if (!request_.mapFile.empty()) {
      if (const int failure = map_.finish(counted.range, counted.blockBytes)) return failure;
    }
    if (!request_.reportFile.empty()) {
      if (const int failure = report_.finish(counted)) return failure;
    }
    return request_.plotFile.empty() ? 0 : picture_.finish(counted.range, counted.counts, counted.blockBytes);
  }

 private:
  void startProgress(std::int64_t total) {
    progress_.emplace(total, request_.progress && platform::host::standardErrorIsTerminal(), hostTerminal());
  }

  const CommandRequest& request_;
  PictureFile picture_;
  MapFile map_;
  ReportFile report_;
  std::optional<ProgressLine> progress_;
};

// Standard output, let out in pieces of about kFlushBytes, the terminal
// cleared of the progress line first.
class Output {
 public:
  explicit Output(Extras& extras) : extras_(extras) {}
  std::string& pending() { return pending_; }
  bool letOutIfFull() { return pending_.size() < kFlushBytes || letOut(); }
  bool letOut() {
    write(pending_);
    pending_.clear();
    return written();
  }
  // `text` after what is pending: one of kFlushBytes or more written as it
  // is, never copied.
  bool add(std::string_view text) {
    if (text.size() < kFlushBytes) {
      pending_ += text;
      return letOutIfFull();
    }
    letOut();
    write(text);
    return written();
  }
  bool written() const { return !failed_.load(std::memory_order_relaxed); }
  // Read by the counting threads, which end their count once it is set.
  const std::atomic<bool>& failed() const { return failed_; }

 private:
  void write(std::string_view text) {
    extras_.clearTheTerminal();
    if (!failed_.load(std::memory_order_relaxed) && !platform::host::writeStandardOutput(text)) {
      failed_.store(true, std::memory_order_relaxed);
    }
  }

  Extras& extras_;
  std::string pending_;
  std::atomic<bool> failed_{false};
};

void sayPastEnd(const RangeFacts& range) {
  if (!range.pastEnd) return;
  report(range.name, "offset " + std::to_string(range.offset) + " is at or past the end: an empty range", 0);
}

// One request's run: its inputs heard of in order, their text written.
class Run {
 public:
  Run(const CommandRequest& request, const ResultPrinter& printer)
      : request_(request), printer_(printer), alone_(!request.namedResults), extras_(request), output_(extras_) {
    sum_.sum.range.offset = request.offset;
  }

  int go() {
    if (const int refused = refuseOutputsThatAreInputs(request_)) return refused;
    if (const int failure = alone_ ? extras_.start() : 0) return failure;
    if (!alone_) extras_.startedSeveral();
    SourceRequest asked;
    asked.offset = request_.offset;
    asked.length = request_.length;
    asked.stop = &output_.failed();
    if (request_.recursive) asked.standardOutput = platform::host::standardOutputFileIdentity();
    printer_.ask(asked);
    if (alone_) extras_.ask(asked);
    output_.pending() += printer_.head();
    FileList list(NameList(request_.files, request_.filesFrom, request_.listSeparator), request_.recursive,
                  request_.followLinks);
    const CountsSink sink = [this](const InputCounts& input) { return heard(input); };
    countEachInOrder(list, asked, sink, hearing());
    if (!output_.written()) return reportWriteError();
    if (alone_ && firstFailure_ != 0) return firstFailure_;
    if (request_.total) {
      std::string text;
      printer_.total(sum_, text);
      put(text);
    }
    output_.pending() += printer_.tail();
    if (!output_.letOut()) return reportWriteError();
    if (!alone_ && sum_.failed > 0) reportFailedFiles(sum_.failed, sum_.files + sum_.failed);
    if (firstFailure_ != 0) return firstFailure_;
    return alone_ ? extras_.finish(only_) : 0;
  }

 private:
  // On the counting threads: an input counted at its place has its blocks
  // written as they come, the others' wait in their text; the one result
  // of a request has its extras.
  InputHearing hearing() {
    InputHearing hearing;
    if (alone_) {
      hearing.start = [this](InputCounts&, const RangeFacts& range, std::int64_t blockBytes) {
        extras_.started(range);
        printer_.start(blockBytes);
      };
      hearing.progress = [this](InputCounts&, std::int64_t done) { extras_.progress(done); };
    } else {
      // Only an input counted at its place is heard of on this thread.
      hearing.progress = [this](InputCounts& input, std::int64_t done) {
        if (input.atItsPlace) extras_.progress(finishedBytes_ + done);
      };
    }
    if (printer_.blockRowsApart() && !(alone_ && extras_.takeBlocks())) {
      hearing.row = [this](const InputCounts& input, const BlockRecord& block, std::string& text) {
        printer_.block(input.name, block, text);
      };
      hearing.rows = [this](InputCounts& input, std::string_view text) {
        if (!input.atItsPlace) {
          input.prepared += text;
          return;
        }
        output_.add(text);
      };
      hearing.rowBytes = printer_.blockRowBytes();
      return hearing;
    }
    hearing.block = [this](InputCounts& input, const BlockRecord& block) {
      if (!input.atItsPlace) {
        printer_.block(input.name, block, input.prepared);
        return;
      }
      if (alone_) extras_.addBlock(block);
      printer_.block(input.name, block, output_.pending());
      output_.letOutIfFull();
    };
    hearing.prepare = [this](InputCounts& input) {
      if (input.counted && request_.eachFile) printer_.result(input.result, input.prepared);
      if (!input.result.pairs) return;
      if (request_.total) addPairs(*input.result.pairs);
      // The one result's pairs are kept for its page.
      if (!alone_ || request_.reportFile.empty()) input.result.pairs.reset();
    };
    return hearing;
  }

  // On any counting thread, once a result's text is made: its pairs added
  // to the total's, so that it need not keep them while it waits its turn.
  void addPairs(const count::PairTable& pairs) {
    const std::lock_guard<std::mutex> hold(pairsLock_);
    if (!pairs_) sum_.sum.pairs = pairs_ = std::make_shared<count::PairTable>();
    for (std::size_t pair = 0; pair < count::kPairValues; ++pair) (*pairs_)[pair] += pairs[pair];
  }

  // On this thread, in order: false stops the count.
  bool heard(const InputCounts& input) {
    if (!output_.written()) return false;  // what failed since is of that
    if (!input.counted) {
      output_.letOut();  // what came before it, first
      report(input.failure.name, input.failure.reason, input.failure.exitCode);
      // A file passed over (exit code 0) is warned of, not failed.
      if (input.failure.exitCode == 0) return output_.letOutIfFull();
      if (firstFailure_ == 0) firstFailure_ = input.failure.exitCode;
      ++sum_.failed;
      std::string record;
      printer_.failure(input.failure, record);
      if (!record.empty()) put(record);
      return output_.written() && output_.letOutIfFull();
    }
    addCounted(sum_, input.result);
    finishedBytes_ += input.result.range.length;
    if (!alone_) extras_.progress(finishedBytes_);
    if (alone_) only_ = input.result;
    if (request_.eachFile) {
      if (printer_.leavesPastEndUnsaid()) sayPastEnd(input.result.range);
      put(input.prepared);
    }
    return output_.letOutIfFull();
  }

  void put(const std::string& text) {
    if (!first_) output_.pending() += printer_.between();
    output_.add(text);
    first_ = false;
  }

  const CommandRequest& request_;
  const ResultPrinter& printer_;
  const bool alone_;  // one result: no file named, the extras shown
  Extras extras_;
  Output output_;
  Totals sum_;  // each file's pairs and groups kept within it
  std::mutex pairsLock_;
  std::shared_ptr<count::PairTable> pairs_;  // sum_'s, guarded by pairsLock_, when the inputs have them
  Counted only_;                             // alone: the result, for the picture
  int firstFailure_ = 0;
  bool first_ = true;
  std::int64_t finishedBytes_ = 0;  // of the inputs counted and heard of, for the progress line
};

}  // namespace

int printEachInput(const CommandRequest& request, const ResultPrinter& printer) { return Run(request, printer).go(); }

}  // namespace script
