// The counting engine: the runs a reader delivers, in order, counted on
// worker threads with a table each and added up once at the end. It knows
// nothing of files or screens; its reader brings the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace count {

constexpr std::size_t kBlockBytes = 16384;
constexpr int kBlocksPerRun = 8;  // one read, and what a worker counts at a time
constexpr std::size_t kRunBytes = kBlocksPerRun * kBlockBytes;
constexpr int kRingRuns = 16;
constexpr std::size_t kRingBytes = kRingRuns * kRunBytes;  // 2 MiB in all
constexpr int kMaxWorkers = 8;

// Workers for an input of `size` bytes on a host with this many usable
// processors: one each, at most kMaxWorkers; none on a single processor,
// and none for an input that fits in the ring, which is counted sooner
// than the workers start.
int workersFor(int usableProcessors, std::int64_t size);

// Fills `run` (kRunBytes) with the next bytes in order and gives their
// number; 0 when there are no more.
using RunReader = std::function<std::size_t(unsigned char* run)>;

// Adds every byte of the runs `readRun` delivers to counts[value], counted
// on `workers` threads (none: on this one, each run right after its read).
// readRun is called on this thread only. Nothing is left running when it
// returns; a reader that ends the process meanwhile leaves the workers to
// the process's end.
void countRuns(const RunReader& readRun, int workers, std::int64_t counts[256]);

}  // namespace count
