// What the script front counts: a host path or standard input, a range of
// it, counted on count/'s engine with only the tallies the output needs.
// Printers take what it gives (script/results.h); it prints nothing but
// its failures, one line each on standard error.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "count/engine.h"
#include "count/run_tallies.h"
#include "platform/host.h"
#include "script/results.h"
#include "script/tree_directories.h"

namespace script {

// Blocks of a stream, whose size is not known in advance.
constexpr std::int64_t kStreamBlockBytes = 64 * 1024;
constexpr std::int64_t kSmallestDefaultBlock = 1024;

// The block size --blocks takes without one: a power of two that cuts
// `length` bytes into at most 4096 blocks, never under 1 KiB.
std::int64_t defaultBlockBytes(std::optional<std::int64_t> length);

struct SourceRequest {
  std::string name;  // a host path, or "-": standard input
  std::int64_t offset = 0;
  std::optional<std::int64_t> length;  // none: to the end
  bool serial = false;                 // the pairs for the serial correlation
  bool monteCarlo = false;             // the 6-byte groups
  bool pairs = false;                  // the count of each pair of neighbouring bytes
  bool blocks = false;
  std::optional<std::int64_t> blockBytes;  // none: defaultBlockBytes of the range
  std::int64_t mostBlocks = 0;  // not 0 and no blockBytes: blocks as small as cut a sized range into this many
  // False: the blocks are wanted for their entropy and classes alone (a
  // map's cells), and each block's chi-square probability and kind are
  // left unworked (NaN and Kind::empty). Worked out on the thread that
  // hears of the blocks in order, they held up a count of 65,536 cells.
  bool blockKinds = true;
  bool inTree = false;  // a file found in a tree or a list: opened only while it is a regular file, never waited on
  // A file found in a tree that is this one (standard output's) is passed
  // over (kPassedOver), as counting what is being written would never end.
  std::optional<platform::host::FileIdentity> standardOutput;
  // Once it is set (the output failed), the count ends at its next run,
  // as at a failed read.
  const std::atomic<bool>* stop = nullptr;
  // A file found in a tree: its directory and its name there (`name` is
  // then only shown), opened there.
  TreeDirectory* directory = nullptr;
  std::string entry;
  int threads = 0;                        // at most this many threads count it; 0: as many as pay
  count::KeptSpace* keptSpace = nullptr;  // this thread's, kept from file to file
  // Not 0: a range of a regular file longer than this is not counted here
  // but left to a count on more threads (kLeftForMoreThreads).
  std::int64_t largestRange = 0;
};

// What countSource gives for a range longer than SourceRequest::largestRange.
constexpr int kLeftForMoreThreads = -1;

// What countSource gives for a file found in a tree that is standard
// output's; its warning is the failure's report, of exit code 0.
constexpr int kPassedOver = -2;

// A failure as its report would give it, when the caller reports it.
struct SourceFailure {
  std::string name;
  std::string reason;
  int exitCode = 0;
};

struct Counted {
  RangeFacts range;
  ByteCounts counts{};
  count::SerialSums serial;
  count::MonteCarloSums monteCarlo;
  std::int64_t blockBytes = 0;                    // the size the blocks were cut at
  std::shared_ptr<const count::PairTable> pairs;  // when asked for
};

// Hears, before the first block, of the range and the block size it will
// be cut at, and then of each block in file order; and, on the calling
// thread after each run, of the bytes of the range counted so far.
// Each block may instead be made into a row on the thread that tallied it
// (several at once), the rows then written in file order.
struct BlockListener {
  std::function<void(const RangeFacts&, std::int64_t blockBytes)> start;
  std::function<void(const BlockRecord&)> block;
  std::function<void(const BlockRecord&, std::string& text)> row;  // when set, instead of `block`
  std::function<void(std::string_view text)> rows;
  std::size_t rowBytes = 0;  // about how long a row is
  std::function<void(std::int64_t bytesDone)> progress;
};

// Counts what `request` names. 0 on success with `counted` filled; else the
// failure is reported on standard error (into `failure` instead, when
// given) and its exit code given: 2 nothing to read under the name, 3 it
// cannot be opened, 6 standard input not open, 100 a file that delivered
// less than its size, 154 a failed read.
int countSource(const SourceRequest& request, Counted& counted, const BlockListener& blocks = {},
                SourceFailure* failure = nullptr);

}  // namespace script
