// The counting engine: the bytes of an input, counted on several threads
// that each read their own runs of it at their offsets and count them into
// their own tables, while the calling thread hears of every run in order.
// It knows nothing of files or screens; its reader brings the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "count/input_reads.h"

namespace count {

constexpr int kMaxThreads = 32;                                  // about 440 KiB each: the process stays within 16 MiB
constexpr std::int64_t kBytesPerThread = std::int64_t{4} << 20;  // what pays for starting one

// Threads besides the caller's for an input of `size` bytes on a host with
// this many usable processors: one thread in all per processor and per
// started 4 MiB, at most kMaxThreads, so none on a single processor.
int workersFor(int usableProcessors, std::int64_t size);

// One run as the caller hears of it: `length` bytes from `offset` were
// wanted, `got` arrived, and `error` is the reader's code (0: all arrived).
struct FinishedRun {
  std::int64_t offset;
  std::size_t length;
  std::size_t got;
  std::uint16_t error;
};
using RunSink = std::function<void(const FinishedRun&)>;

// At most how many runs may be read ahead of the one onRun hears of next:
// far enough (512 MiB) that the calling thread, preempted on a busy host or
// held by its own run, seldom holds up the others; with 64 slots, 15
// threads on a busy host were slower than 8. In a pass with RunWork, run
// k's results beside the counts wait in slot k % RunWork::slots() until
// then, so such a pass reads only as far ahead as the work has slots.
constexpr std::int64_t kRunSlots = 1024;

// Work on each run's bytes beside the counts, done by the thread that
// reads the run (0 is the calling thread, 1..workers the others).
class RunWork {
 public:
  virtual ~RunWork() = default;
  // The next piece of the run this thread reads, in order within the run;
  // `offset` is where the piece starts in the input.
  virtual void piece(int thread, std::int64_t offset, const unsigned char* bytes, std::size_t length) = 0;
  // The run this thread just read waits in `slot` until onRun hears of it.
  virtual void keep(int thread, std::int64_t slot) = 0;
  // The work counts every byte itself, so the engine's counts stay empty.
  virtual bool countsEveryByte() const { return false; }
  // How many runs' results the work has room to keep, 1 to kRunSlots.
  virtual std::int64_t slots() const { return kRunSlots; }
};

// What a thread counts with (its read buffer and tables), kept by a caller
// that counts many inputs one after another on one thread, so that each
// pass does not allocate, fault in and free its own 400 KiB. Its tables
// are empty between passes. Throws std::bad_alloc when it cannot be had.
struct ThreadSpace;
class KeptSpace {
 public:
  KeptSpace();
  ~KeptSpace();
  KeptSpace(const KeptSpace&) = delete;
  KeptSpace& operator=(const KeptSpace&) = delete;
  ThreadSpace& space() { return *space_; }

 private:
  std::unique_ptr<ThreadSpace> space_;
};

// Counts bytes [0, size) of the input, runs of kRunBytes taken in
// turn by this thread and `workers` more (fewer when the host grants
// fewer, or the memory for their spaces runs out). `onRun` hears of each
// run on this thread, in file order, after it was read; the first run that
// fell short is the last it hears of, and its error is returned without a
// count. Otherwise every byte is added to counts[value] and 0 is returned.
// Throws std::bad_alloc when not even this thread's space can be had.
// Nothing is left running when it returns or an exception of onRun leaves
// it; an onRun that ends the process leaves the workers to its end.
// With `kept`, this thread counts in that space instead of one of its own.
std::uint16_t countAtOffsets(const InputReads& input, std::int64_t size, int workers, const RunSink& onRun,
                             std::int64_t counts[256], KeptSpace* kept = nullptr);
// The same, with `work` done on every run that is read whole; when the
// work counts every byte, `counts` is left as it was.
std::uint16_t countAtOffsets(const InputReads& input, std::int64_t size, int workers, const RunSink& onRun,
                             std::int64_t counts[256], RunWork& work, KeptSpace* kept = nullptr);

// Fills `run` (kRunBytes) with the next bytes in order and gives their
// number; 0 when there are no more.
using RunReader = std::function<std::size_t(unsigned char* run)>;

// For input that has no offsets, such as a pipe: adds every byte of the
// runs `readRun` delivers to counts[value], on this thread. Throws
// std::bad_alloc when the space for it cannot be had.
void countRuns(const RunReader& readRun, std::int64_t counts[256]);

}  // namespace count
