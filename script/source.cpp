// Opening the input, applying the range and running the engine: sized
// files at their offsets on several threads, streams in order on this one.
#include "script/source.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "count/engine.h"
#include "platform/host.h"
#include "platform/rules/dos_errors.h"
#include "script/messages.h"
#include "script/statistics.h"

namespace script {
namespace {

using platform::host::FileHandle;

constexpr std::int64_t kRunSize = count::kRunBytes;
constexpr std::int64_t kMostRowsByDefault = 4096;

// A failure, reported now, or handed to the caller who reports it.
int fail(SourceFailure* failure, std::string_view name, std::string reason, int exitCode) {
  if (failure == nullptr) return report(name, reason, exitCode);
  *failure = {std::string(name), std::move(reason), exitCode};
  return exitCode;
}

int failRead(SourceFailure* failure, std::string_view name, std::uint16_t error) {
  std::string reason(errorText(error));
  if (error != platform::kShortRead && error != platform::kDeviceReadFault) reason = "read error: " + reason;
  return fail(failure, name, reason, error);
}

// Whether the output failed, so that nothing more is worth counting.
bool stopped(const SourceRequest& request) {
  return request.stop != nullptr && request.stop->load(std::memory_order_relaxed);
}

count::TallyRequest tallyRequestOf(const SourceRequest& request, std::int64_t blockBytes) {
  return {request.serial, request.monteCarlo, request.blocks ? blockBytes : 0, request.pairs};
}

// A block of the tallies, with the input's offsets, and its probability
// and kind unless `kinds` is false (NaN and Kind::empty).
BlockRecord recordOf(const count::BlockFigures& figures, std::int64_t rangeOffset, bool kinds) {
  const double probability = kinds ? blockChiSquareProbabilityPercent(figures.chiSquare) : NAN;
  const Kind kind =
      kinds ? kindOf({figures.length, figures.mostCommon, figures.onlyText, figures.entropyBits, probability})
            : Kind::empty;
  return {rangeOffset + figures.offset,
          figures.length,
          figures.entropyBits,
          probability,
          figures.minEntropy.byteMostCommon,
          figures.minEntropy.bitMostCommon,
          figures.minEntropy.bitMarkov,
          kind,
          figures.classes};
}

// The tallies of a range from `rangeOffset`, telling the listener of its
// blocks as rows or as records.
count::RunTallies talliesFor(const count::TallyRequest& wanted, int threads, const BlockListener& listener,
                             std::int64_t rangeOffset, bool kinds, std::int64_t runs) {
  if (listener.row) {
    count::BlockRows rows{[&listener, rangeOffset, kinds](const count::BlockFigures& figures, std::string& text) {
                            listener.row(recordOf(figures, rangeOffset, kinds), text);
                          },
                          listener.rows, listener.rowBytes};
    return count::RunTallies(wanted, threads, std::move(rows), runs);
  }
  if (!listener.block)
    return count::RunTallies(
        wanted, threads, [](const count::BlockFigures&) {}, runs);
  return count::RunTallies(
      wanted, threads,
      [&listener, rangeOffset, kinds](const count::BlockFigures& figures) {
        listener.block(recordOf(figures, rangeOffset, kinds));
      },
      runs);
}

// After the count: the pair table, when it was asked for.
void keepPairs(const SourceRequest& request, const count::RunTallies& tallies, Counted& counted) {
  if (!request.pairs) return;
  auto pairs = std::make_shared<count::PairTable>();
  tallies.addPairCounts(*pairs);
  counted.pairs = std::move(pairs);
}

void startBlocks(const BlockListener& listener, const Counted& counted) {
  if (listener.start) listener.start(counted.range, counted.blockBytes);
}

// A regular file of known size: the range at its offsets, on the engine's
// threads, each run's tallies put together as the engine hears of it.
std::uint16_t countSized(FileHandle file, const SourceRequest& request, Counted& counted,
                         const BlockListener& listener) {
  // What the reader needs, reached through one reference so that the
  // reader fits in its function wrapper without an allocation a file.
  const struct {
    FileHandle file;
    std::int64_t start;
    const SourceRequest& request;
  } source{file, counted.range.offset, request};
  const auto readAt = [&source](std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
    got = 0;
    if (stopped(source.request)) return platform::kDeviceWriteFault;
    std::int64_t arrived = 0;
    const std::uint16_t error = platform::host::readFileAt(source.file, source.start + offset, buffer,
                                                           static_cast<std::int64_t>(length), arrived);
    got = static_cast<std::size_t>(arrived);
    return error;
  };
  const auto atHand = [&source](std::int64_t offset, std::size_t length) {
    return platform::host::inPageCache(source.file, source.start + offset, static_cast<std::int64_t>(length));
  };
  const count::InputReads input(readAt, atHand, [file] { platform::host::adviseReadingInOrder(file); });
  const std::int64_t length = counted.range.length;
  // On one thread the processors are not asked: that costs a system call
  // a file when many small ones are counted.
  int workers = 0;
  if (request.threads != 1) workers = count::workersFor(platform::host::usableProcessorCount(), length);
  if (request.threads > 0) workers = std::min(workers, request.threads - 1);
  const count::TallyRequest wanted = tallyRequestOf(request, counted.blockBytes);
  const auto heard = [&listener](const count::FinishedRun& run) {
    if (listener.progress) listener.progress(run.offset + static_cast<std::int64_t>(run.got));
  };
  if (!wanted.serial && !wanted.monteCarlo && wanted.blockBytes == 0 && !wanted.pairs) {
    return count::countAtOffsets(input, length, workers, heard, counted.counts.data(), request.keptSpace);
  }
  count::RunTallies tallies =
      talliesFor(wanted, workers + 1, listener, source.start, request.blockKinds, (length + kRunSize - 1) / kRunSize);
  const auto onRun = [&tallies, &heard](const count::FinishedRun& run) {
    if (run.error == 0) tallies.takeRun(tallies.slotOf(run.offset));
    heard(run);
  };
  const std::uint16_t error =
      count::countAtOffsets(input, length, workers, onRun, counted.counts.data(), tallies, request.keptSpace);
  if (error != 0) return error;
  tallies.finish();
  if (tallies.countsEveryByte()) tallies.addByteCounts(counted.counts.data());
  counted.serial = tallies.serial();
  counted.monteCarlo = tallies.monteCarlo();
  keepPairs(request, tallies, counted);
  return 0;
}

// Up to `wanted` bytes into `buffer`, as many reads as it takes; fewer only
// at the end of the input.
std::uint16_t readFull(FileHandle input, unsigned char* buffer, std::int64_t wanted, std::int64_t& filled) {
  filled = 0;
  while (filled < wanted) {
    std::int64_t got = 0;
    if (const std::uint16_t error = platform::host::readSome(input, buffer + filled, wanted - filled, got)) {
      return error;
    }
    if (got == 0) break;
    filled += got;
  }
  return 0;
}

// Input of no known size, such as a pipe: the offset skipped by reading,
// then the range in order on this thread.
// A regular file read so (`sized`) has for its size what it held up to
// the end the read met.
std::uint16_t countStream(FileHandle input, const SourceRequest& request, Counted& counted,
                          const BlockListener& listener, bool sized = false) {
  std::int64_t skipped = 0;
  if (request.offset > 0) {
    // Space to skip through, only when there is a part to skip: an empty
    // or small file read so costs what it holds.
    const auto skipping = std::make_unique_for_overwrite<unsigned char[]>(kRunSize);
    while (skipped < request.offset) {
      std::int64_t got = 0;
      if (const std::uint16_t error =
              readFull(input, skipping.get(), std::min(kRunSize, request.offset - skipped), got)) {
        return error;
      }
      if (got == 0) break;
      skipped += got;
    }
  }
  bool ended = skipped < request.offset;
  count::RunTallies tallies =
      talliesFor(tallyRequestOf(request, counted.blockBytes), 1, listener, request.offset, request.blockKinds, 1);
  const bool tallied = request.serial || request.monteCarlo || request.blocks || request.pairs;
  std::uint16_t error = 0;
  std::int64_t done = 0;
  const count::RunReader readRun = [&](unsigned char* bytes) -> std::size_t {
    std::int64_t wanted = kRunSize;
    if (request.length) wanted = std::min(wanted, *request.length - done);
    if (wanted <= 0 || ended) return 0;
    if (stopped(request)) {
      error = platform::kDeviceWriteFault;
      return 0;
    }
    std::int64_t filled = 0;
    error = readFull(input, bytes, wanted, filled);
    ended = filled < wanted;
    if (error != 0 || filled == 0) return 0;
    if (tallied) {
      tallies.piece(0, done, bytes, static_cast<std::size_t>(filled));
      tallies.keep(0, 0);
      tallies.takeRun(0);
    }
    done += filled;
    if (listener.progress) listener.progress(done);
    return static_cast<std::size_t>(filled);
  };
  count::countRuns(readRun, counted.counts.data());
  if (error != 0) return error;
  tallies.finish();
  counted.range.length = done;
  counted.range.pastEnd = request.offset > 0 && done == 0 && ended;
  if (sized && ended) counted.range.size = skipped + done;
  counted.serial = tallies.serial();
  counted.monteCarlo = tallies.monteCarlo();
  keepPairs(request, tallies, counted);
  return 0;
}

int countStandardInput(const SourceRequest& request, Counted& counted, const BlockListener& listener,
                       SourceFailure* failure) {
  counted.blockBytes = request.blockBytes.value_or(kStreamBlockBytes);
  startBlocks(listener, counted);
  if (const std::uint16_t error = countStream(platform::host::standardInput(), request, counted, listener)) {
    if (error == platform::kInvalidHandle) return fail(failure, "standard input", "not open", error);
    return failRead(failure, "standard input", error);
  }
  return 0;
}

// A regular file's range: the part of [offset, offset + length) it holds.
void applyRange(const SourceRequest& request, std::int64_t size, RangeFacts& range) {
  range.size = size;
  range.pastEnd = request.offset > 0 && request.offset >= size;
  const std::int64_t left = std::max<std::int64_t>(size - request.offset, 0);
  range.length = request.length ? std::min(*request.length, left) : left;
}

// What a failed open says: nothing under the name, or why it cannot be opened.
int failOpen(SourceFailure* failure, std::string_view name, std::uint16_t error) {
  if (error == platform::kFileNotFound) return fail(failure, name, "no such file", 2);
  if (error == platform::kNotADirectory)
    return fail(failure, name, "no such file: " + std::string(errorText(error)), 2);
  return fail(failure, name, "cannot open: " + std::string(errorText(error)), 3);
}

// An opened regular file's size and whether it tells the length; closed
// when it cannot be had.
int takeSize(platform::host::OpenedFile& file, std::string_view name, SourceFailure* failure) {
  file.sizeIsLength = platform::host::sizeIsLength(file.handle);
  if (const std::uint16_t error = platform::host::fileSize(file.handle, file.size)) {
    platform::host::closeFile(file.handle);
    return failRead(failure, name, error);
  }
  return 0;
}

// A FILE as named: a regular file or a stream, links followed.
int openNamed(const SourceRequest& request, platform::host::OpenedFile& file, bool& stream, SourceFailure* failure) {
  const std::string& hostPath = request.name;
  const platform::host::PathKind kind = platform::host::pathKind(hostPath);
  if (kind == platform::host::PathKind::other) return fail(failure, hostPath, "not a regular file", 2);
  if (const std::uint16_t error = platform::host::openHostFile(hostPath, file.handle)) {
    return failOpen(failure, hostPath, error);
  }
  stream = kind == platform::host::PathKind::stream;
  if (stream) return 0;
  return takeSize(file, hostPath, failure);
}

void closeSource(const SourceRequest& request, FileHandle file) {
  if (request.directory != nullptr) {
    closeTreeFile(file);
  } else {
    platform::host::closeFile(file);
  }
}

// A file of a tree that is standard output's, warned of and not read.
bool passedOver(const SourceRequest& request, FileHandle file, SourceFailure* failure) {
  if (!request.inTree || !request.standardOutput) return false;
  if (platform::host::identityOfFile(file) != request.standardOutput) return false;
  fail(failure, request.name, "passed over: it is standard output", 0);
  return true;
}

// A file of a list, by its path: opened only while it is a regular file.
int openListed(const SourceRequest& request, platform::host::OpenedFile& file, SourceFailure* failure) {
  if (const std::uint16_t error = platform::host::openHostRegularFile(request.name, file.handle)) {
    return failOpen(failure, request.name, error);  // gone or changed since it was listed
  }
  return takeSize(file, request.name, failure);
}

int openSource(const SourceRequest& request, platform::host::OpenedFile& file, bool& stream, SourceFailure* failure) {
  if (request.directory != nullptr) {
    // Gone since it was listed, or no regular file now: as a name would say.
    if (const std::uint16_t error = request.directory->openFile(request.entry, file)) {
      return failOpen(failure, request.name, error);
    }
    return 0;
  }
  if (request.inTree) return openListed(request, file, failure);
  return openNamed(request, file, stream, failure);
}

int countHostFile(const SourceRequest& request, Counted& counted, const BlockListener& listener,
                  SourceFailure* failure) {
  const std::string& hostPath = request.name;
  platform::host::OpenedFile file;
  bool stream = false;
  if (const int opened = openSource(request, file, stream, failure)) return opened;
  if (passedOver(request, file.handle, failure)) {
    closeSource(request, file.handle);
    return kPassedOver;
  }
  std::uint16_t error = 0;
  // A regular file whose size says 0 may hold more than it says, and one of
  // a pseudo file system (/proc, /sys) holds what it makes as it is read,
  // whatever its size: both are read to their end, as a stream is.
  if (stream || file.size == 0 || !file.sizeIsLength) {
    counted.blockBytes = request.blockBytes.value_or(kStreamBlockBytes);
    startBlocks(listener, counted);
    error = countStream(file.handle, request, counted, listener, !stream);
  } else {
    applyRange(request, file.size, counted.range);
    if (request.largestRange > 0 && counted.range.length > request.largestRange) {
      closeSource(request, file.handle);
      return kLeftForMoreThreads;
    }
    const std::int64_t length = counted.range.length;
    counted.blockBytes = request.blockBytes.value_or(
        request.mostBlocks > 0 ? std::max<std::int64_t>(1, (length + request.mostBlocks - 1) / request.mostBlocks)
                               : defaultBlockBytes(length));
    startBlocks(listener, counted);
    error = countSized(file.handle, request, counted, listener);
  }
  closeSource(request, file.handle);
  if (error != 0) return failRead(failure, hostPath, error);
  return 0;
}

}  // namespace

std::int64_t defaultBlockBytes(std::optional<std::int64_t> length) {
  if (!length) return kStreamBlockBytes;
  const auto wanted = static_cast<std::uint64_t>((*length + kMostRowsByDefault - 1) / kMostRowsByDefault);
  return std::max<std::int64_t>(kSmallestDefaultBlock, static_cast<std::int64_t>(std::bit_ceil(wanted)));
}

int countSource(const SourceRequest& request, Counted& counted, const BlockListener& blocks, SourceFailure* failure) {
  std::string name = std::move(counted.range.name);  // its space kept from input to input
  counted = Counted{};
  counted.range.name = std::move(name);
  counted.range.name.assign(request.name);
  counted.range.offset = request.offset;
  if (request.name == "-") return countStandardInput(request, counted, blocks, failure);
  return countHostFile(request, counted, blocks, failure);
}

}  // namespace script
