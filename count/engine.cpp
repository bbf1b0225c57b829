// The counting engine: every thread, this one among them, takes the next
// run from one counter, reads it at its offset into its own buffer and
// counts it into its own tables, so no bytes pass between threads (but a
// run not at hand, which one of the readers in order brings). Only
// "run k is done" does, through a ring of run slots that this thread
// follows in file order between its own runs. Nobody spins: a thread that
// must wait sleeps on a condition variable, and is woken only when someone
// waits for what was just done.
#include "count/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "count/in_order_reads.h"
#include "count/kernel.h"

namespace count {

// What one thread owns: its read buffer (on a page boundary, where the
// copy out of the page cache runs fastest) and its tables.
struct alignas(4096) ThreadSpace {
  unsigned char buffer[kReadBytes];  // left as it comes: every read fills it
  CountTables tables;
};

KeptSpace::KeptSpace() : space_(std::make_unique_for_overwrite<ThreadSpace>()) {}
KeptSpace::~KeptSpace() = default;

namespace {

// A wake-up lost on some host's runtime costs no more than this.
constexpr auto kWaitGuard = std::chrono::milliseconds(1);

// The workers' spaces: as many as the memory allows, up to the workers
// wanted, taken in one piece by the calling thread and left untouched, so
// that each worker faults in and clears its own on its own processor while
// the others do theirs, and nothing is given back until all have ended.
class WorkerSpaces {
 public:
  explicit WorkerSpaces(int wanted) {
    for (count_ = std::max(wanted, 0); count_ > 0; --count_) {
      try {
        memory_.reset(new Untouched[static_cast<std::size_t>(count_)]);
        return;
      } catch (const std::bad_alloc&) {
      }
    }
  }
  int count() const { return count_; }
  // Worker w's space, made empty (w from 1 to count()).
  ThreadSpace* make(int w) { return new (&memory_[static_cast<std::size_t>(w - 1)]) ThreadSpace; }

 private:
  struct alignas(ThreadSpace) Untouched {
    unsigned char bytes[sizeof(ThreadSpace)];
  };
  static_assert(std::is_trivially_destructible_v<ThreadSpace>, "a space is given back without being destroyed");
  int count_;
  std::unique_ptr<Untouched[]> memory_;
};

struct alignas(64) Slot {
  std::atomic<std::int64_t> run{-1};  // the run whose result is here
  std::size_t got = 0;
  std::uint16_t error = 0;
};

struct RunResult {
  std::size_t got;
  std::uint16_t error;
};

class Pass {
 public:
  // `shared`: more than one thread takes runs, so that runs not at hand
  // are left to the readers in order.
  Pass(const InputReads& input, std::int64_t size, RunWork* work, bool shared)
      : input_(input),
        inOrder_(input),
        askAtHand_(shared && input.atHand),
        work_(work),
        workCounts_(work != nullptr && work->countsEveryByte()),
        size_(size),
        runCount_((size + static_cast<std::int64_t>(kRunBytes) - 1) / static_cast<std::int64_t>(kRunBytes)),
        ring_(std::clamp<std::int64_t>(
            runCount_, 1, work != nullptr ? std::clamp<std::int64_t>(work->slots(), 1, kRunSlots) : kRunSlots)),
        moreSlots_(ring_ > 1 ? std::make_unique<Slot[]>(static_cast<std::size_t>(ring_)) : nullptr),
        firstFailed_(runCount_) {}

  // A worker's life: once every worker has been started, its space, made
  // on its own processor, then runs until none is left to take; what it
  // counted joins the workers' counts.
  void work(WorkerSpaces& spaces, int thread) {
    awaitStart();
    ThreadSpace* const space = spaces.make(thread);
    for (std::int64_t run = claim(); run >= 0; run = claim()) {
      const RunResult result = readAndCount(run, *space, thread);
      if (!waitForRoom(run)) break;
      keepWork(run, result, thread);
      publish(run, result);
    }
    std::int64_t counted[256] = {};
    takeByteCounts(space->tables, counted);  // apart from the others, who fold theirs meanwhile
    const std::lock_guard<std::mutex> lock(mutex_);
    for (int value = 0; value < 256; ++value) workerCounts_[value] += counted[value];
  }

  // Once every worker has ended: what they counted, added to `counts`.
  void addWorkerCounts(std::int64_t counts[256]) const {
    for (int value = 0; value < 256; ++value) counts[value] += workerCounts_[value];
  }

  // This thread's: its share of the runs, and every run in order to
  // onRun. The first failure heard of, or 0.
  std::uint16_t lead(ThreadSpace& space, const RunSink& onRun) {
    for (std::int64_t run = claim(); run >= 0; run = claim()) {
      const RunResult result = readAndCount(run, space, 0);
      while (run >= frontier_.load(std::memory_order_relaxed) + ring_) {
        awaitFrontierRun();
        if (!follow(onRun)) return failure_;
      }
      keepWork(run, result, 0);
      publish(run, result);
      if (!follow(onRun)) return failure_;
    }
    while (frontier_.load(std::memory_order_relaxed) < runCount_) {
      awaitFrontierRun();
      if (!follow(onRun)) return failure_;
    }
    return 0;
  }

  // The workers go: all of them have been started, or no more can be.
  void start() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      started_ = true;
    }
    startGiven_.notify_all();
  }

  // No run is taken from now on, and nobody waits for room any more.
  void abandon() {
    lowerFirstFailed(0);
    std::lock_guard<std::mutex> lock(mutex_);
    frontierMoved_.notify_all();
  }

 private:
  // A new thread often starts on the processor of the thread that made
  // it and would take that processor from it for milliseconds, while the
  // others are still to be made: so each waits here until all are made.
  void awaitStart() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!started_) startGiven_.wait_for(lock, kWaitGuard);
  }

  // The next run nobody has taken, or -1 when all are taken or one before
  // it has failed.
  std::int64_t claim() {
    const std::int64_t run = next_.fetch_add(1, std::memory_order_relaxed);
    return run < std::min(runCount_, firstFailed_.load(std::memory_order_acquire)) ? run : -1;
  }

  // Each piece is counted while it is still in this core's cache. A run
  // that falls short is not counted further: its pass ends in an error.
  RunResult readAndCount(std::int64_t run, ThreadSpace& space, int thread) {
    const std::int64_t offset = run * static_cast<std::int64_t>(kRunBytes);
    const auto length = static_cast<std::size_t>(std::min<std::int64_t>(size_ - offset, kRunBytes));
    if (askAtHand_ && !input_.atHand(offset, length)) {
      if (const std::optional<ReadRun> read = inOrder_.read(offset, length)) {
        const RunResult result = countReadRun(run, *read, space, thread);
        inOrder_.handBack(*read);
        return result;
      }
    }
    RunResult result{0, 0};
    while (result.got < length) {
      const std::size_t piece = std::min(kReadBytes, length - result.got);
      std::size_t got = 0;
      result.error = input_.read(offset + static_cast<std::int64_t>(result.got), space.buffer, piece, got);
      result.got += got;
      if (result.error != 0) {
        lowerFirstFailed(run);
        break;
      }
      countPiece(space, thread, offset + static_cast<std::int64_t>(result.got - got), space.buffer, piece);
    }
    return result;
  }

  // A run a reader read, counted in the pieces this thread would have
  // read: those that arrived whole before a failure.
  RunResult countReadRun(std::int64_t run, const ReadRun& read, ThreadSpace& space, int thread) {
    const std::int64_t offset = run * static_cast<std::int64_t>(kRunBytes);
    if (read.error != 0) lowerFirstFailed(run);
    const std::size_t counted = read.error == 0 ? read.got : read.got / kReadBytes * kReadBytes;
    for (std::size_t at = 0; at < counted; at += kReadBytes) {
      const std::size_t piece = std::min(kReadBytes, counted - at);
      countPiece(space, thread, offset + static_cast<std::int64_t>(at), read.bytes + at, piece);
    }
    return {read.got, read.error};
  }

  void countPiece(ThreadSpace& space, int thread, std::int64_t offset, const unsigned char* bytes, std::size_t length) {
    if (!workCounts_) addByteCounts(space.tables, bytes, length);
    if (work_ != nullptr) work_->piece(thread, offset, bytes, length);
  }

  // A run that fell short is never put together with the others.
  void keepWork(std::int64_t run, const RunResult& result, int thread) {
    if (work_ != nullptr && result.error == 0) work_->keep(thread, run % ring_);
  }

  void lowerFirstFailed(std::int64_t run) {
    std::int64_t first = firstFailed_.load(std::memory_order_relaxed);
    while (run < first && !firstFailed_.compare_exchange_weak(first, run, std::memory_order_acq_rel)) {
    }
  }

  // Until the slot of `run` is free: false when the run is past a failed
  // one and nobody will hear of it.
  bool waitForRoom(std::int64_t run) {
    const auto hasRoom = [&] { return run < frontier_.load(std::memory_order_seq_cst) + ring_; };
    const auto unwanted = [&] { return run > firstFailed_.load(std::memory_order_acquire); };
    if (hasRoom()) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    roomWaiters_.fetch_add(1, std::memory_order_seq_cst);
    while (!hasRoom() && !unwanted()) frontierMoved_.wait_for(lock, kWaitGuard);
    roomWaiters_.fetch_sub(1, std::memory_order_relaxed);
    return hasRoom() && !unwanted();
  }

  void publish(std::int64_t run, const RunResult& result) {
    Slot& slot = slotOf(run);
    slot.got = result.got;
    slot.error = result.error;
    slot.run.store(run, std::memory_order_seq_cst);
    // Either this sees the leader waiting for the run, or the leader sees it done.
    if (awaited_.load(std::memory_order_seq_cst) == run) {
      std::lock_guard<std::mutex> lock(mutex_);
      runDone_.notify_one();
    }
  }

  // Until the run at the frontier is done.
  void awaitFrontierRun() {
    const std::int64_t run = frontier_.load(std::memory_order_relaxed);
    Slot& slot = slotOf(run);
    const auto done = [&] { return slot.run.load(std::memory_order_seq_cst) == run; };
    if (done()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    awaited_.store(run, std::memory_order_seq_cst);
    while (!done()) runDone_.wait_for(lock, kWaitGuard);
    awaited_.store(-1, std::memory_order_relaxed);
  }

  // Tells onRun of every done run at the frontier, in order: false after
  // one that fell short.
  bool follow(const RunSink& onRun) {
    for (std::int64_t run = frontier_.load(std::memory_order_relaxed); run < runCount_; ++run) {
      const Slot& slot = slotOf(run);
      if (slot.run.load(std::memory_order_acquire) != run) return true;
      const std::int64_t offset = run * static_cast<std::int64_t>(kRunBytes);
      const FinishedRun finished{offset, static_cast<std::size_t>(std::min<std::int64_t>(size_ - offset, kRunBytes)),
                                 slot.got, slot.error};
      onRun(finished);
      moveFrontier(run + 1);
      if (finished.error != 0) {
        failure_ = finished.error;
        return false;
      }
    }
    return true;
  }

  void moveFrontier(std::int64_t run) {
    frontier_.store(run, std::memory_order_seq_cst);
    // Either this sees a worker waiting for room, or the worker sees the room.
    if (roomWaiters_.load(std::memory_order_seq_cst) > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      frontierMoved_.notify_all();
    }
  }

  Slot& slotOf(std::int64_t run) { return ring_ == 1 ? oneSlot_ : moreSlots_[static_cast<std::size_t>(run % ring_)]; }

  const InputReads& input_;
  InOrderReads inOrder_;  // the runs not at hand
  const bool askAtHand_;
  RunWork* const work_;
  const bool workCounts_;
  const std::int64_t size_;
  const std::int64_t runCount_;
  const std::int64_t ring_;  // no more slots than runs: a small input clears no 64 KiB of them
  // A pass of one run, as a small input is, keeps its slot here and
  // allocates none.
  Slot oneSlot_;
  const std::unique_ptr<Slot[]> moreSlots_;  // when the ring has more than one
  alignas(64) std::atomic<std::int64_t> next_{0};
  alignas(64) std::atomic<std::int64_t> firstFailed_;
  alignas(64) std::atomic<std::int64_t> frontier_{0};  // the first run onRun has not heard of
  std::atomic<std::int64_t> awaited_{-1};              // the run the leader sleeps for
  std::atomic<int> roomWaiters_{0};
  std::uint16_t failure_ = 0;  // the leader's alone
  std::mutex mutex_;
  std::int64_t workerCounts_[256] = {};  // guarded by mutex_ while workers run
  bool started_ = false;                 // guarded by mutex_
  std::condition_variable startGiven_;
  std::condition_variable runDone_;
  std::condition_variable frontierMoved_;
};

// A thread for each of the spaces, as many as the host allows, since fewer
// threads only make the pass slower. Worker w is thread w of the pass's work.
void startWorkers(Pass& pass, WorkerSpaces& spaces, std::vector<std::thread>& threads) {
  for (int w = 1; w <= spaces.count(); ++w) {
    try {
      threads.emplace_back([&pass, &spaces, w] { pass.work(spaces, w); });
    } catch (const std::system_error&) {
      return;
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

void forgetTallies(ThreadSpace& space) {
  std::int64_t discarded[256] = {};
  takeByteCounts(space.tables, discarded);
}

std::uint16_t countWith(const InputReads& input, std::int64_t size, int workers, const RunSink& onRun,
                        std::int64_t counts[256], RunWork* work, KeptSpace* kept) {
  std::unique_ptr<ThreadSpace> ownSpace;  // unless kept
  if (kept == nullptr) ownSpace = std::make_unique_for_overwrite<ThreadSpace>();
  ThreadSpace& own = kept != nullptr ? kept->space() : *ownSpace;
  WorkerSpaces spaces(workers);
  Pass pass(input, size, work, spaces.count() > 0);
  std::vector<std::thread> threads;
  startWorkers(pass, spaces, threads);
  pass.start();
  std::uint16_t failure = 0;
  try {
    failure = pass.lead(own, onRun);
  } catch (...) {
    pass.abandon();  // no thread may outlive what it counts into
    for (std::thread& thread : threads) thread.join();
    forgetTallies(own);
    throw;
  }
  for (std::thread& thread : threads) thread.join();
  if (failure != 0) {
    forgetTallies(own);
    return failure;
  }
  takeByteCounts(own.tables, counts);
  pass.addWorkerCounts(counts);
  return 0;
}

}  // namespace

int workersFor(int usableProcessors, std::int64_t size) {
  const std::int64_t perSize = (size + kBytesPerThread - 1) / kBytesPerThread;
  const std::int64_t threads = std::min<std::int64_t>({usableProcessors, kMaxThreads, perSize});
  return static_cast<int>(std::max<std::int64_t>(threads, 1) - 1);
}

std::uint16_t countAtOffsets(const InputReads& input, std::int64_t size, int workers, const RunSink& onRun,
                             std::int64_t counts[256], KeptSpace* kept) {
  return countWith(input, size, workers, onRun, counts, nullptr, kept);
}

std::uint16_t countAtOffsets(const InputReads& input, std::int64_t size, int workers, const RunSink& onRun,
                             std::int64_t counts[256], RunWork& work, KeptSpace* kept) {
  return countWith(input, size, workers, onRun, counts, &work, kept);
}

void countRuns(const RunReader& readRun, std::int64_t counts[256]) {
  // Left as it comes: a short input touches no more of it than it holds.
  const auto run = std::make_unique_for_overwrite<unsigned char[]>(kRunBytes);
  const auto tables = std::make_unique<CountTables>();
  while (const std::size_t length = readRun(run.get())) addByteCounts(*tables, run.get(), length);
  takeByteCounts(*tables, counts);
}

}  // namespace count
