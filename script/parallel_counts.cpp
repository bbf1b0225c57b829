// Many inputs counted at once. This thread walks the list, keeps a window
// of slots in list order and hands each finished head to the sink; a pool
// of one thread per further processor counts the queued slots, one file
// each, through the source on that thread alone. A file too large for one
// thread is left by whoever reaches it to this thread, which first stops
// the pool (so the engine's threads never add to a busy pool's) and then
// counts it through the source on every thread.
#include "script/parallel_counts.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "count/engine.h"
#include "platform/host.h"

namespace script {
namespace {

// Larger ranges are counted across threads: below this one thread's count
// takes about a millisecond, less than stopping and starting the pool.
constexpr std::int64_t kLargeRangeBytes = 4 * count::kBytesPerThread;
constexpr std::size_t kSlotsPerProcessor = 4;
constexpr std::size_t kFewestSlots = 16;

struct Slot {
  ListedInput input;
  InputCounts result;
  bool claimed = false;  // a thread has taken it (under the mutex)
  bool done = false;     // its result is in (under the mutex)
  bool large = false;    // left for a count on every thread
};

void fail(InputCounts& result, std::string reason, int exitCode) {
  result.counted = false;
  result.failure = {result.name, std::move(reason), exitCode};
}

// Counts the slot's input on `threads` threads (0: as many as pay), this
// one in `space`; on one, a range too large for it is left for more.
void countSlot(Slot& slot, const SourceRequest& asked, int threads, count::KeptSpace& space) {
  SourceRequest request = asked;
  request.keptSpace = &space;
  request.name = slot.input.name;
  request.inTree = slot.input.kind == ListedInput::Kind::inTree;
  request.threads = threads;
  request.largestRange = threads == 1 ? kLargeRangeBytes : 0;
  const int outcome = countSource(request, slot.result.result, {}, &slot.result.failure);
  slot.large = outcome == kLeftForMoreThreads;
  slot.result.counted = outcome == 0;
}

class OrderedCounting {
 public:
  OrderedCounting(FileList& list, const SourceRequest& asked, const CountsSink& sink)
      : list_(list),
        asked_(asked),
        sink_(sink),
        poolSize_(platform::host::usableProcessorCount() - 1),
        windowSize_(std::max(kFewestSlots, kSlotsPerProcessor * static_cast<std::size_t>(poolSize_ + 1))) {}

  ~OrderedCounting() { stopPool(); }

  bool run() {
    for (;;) {
      fill();
      if (slots_.empty()) return true;
      finish(slots_.front());
      if (!sink_(slots_.front().result)) return false;
      slots_.pop_front();
    }
  }

 private:
  // Lists inputs until the window is full, queueing each for the pool.
  void fill() {
    while (!listEnded_ && slots_.size() < windowSize_) {
      std::optional<ListedInput> next = list_.next();
      if (!next) {
        listEnded_ = true;
        break;
      }
      Slot& slot = slots_.emplace_back();
      slot.input = std::move(*next);
      slot.result.name = slot.input.name;
      if (slot.input.kind == ListedInput::Kind::failure) {
        fail(slot.result, slot.input.reason, slot.input.exitCode);
        slot.claimed = slot.done = true;
      } else if (slot.input.kind == ListedInput::Kind::standardInput) {
        slot.claimed = true;  // read here, at its place
      } else {
        const std::lock_guard lock(mutex_);
        queue_.push_back(&slot);
        workReady_.notify_one();
      }
    }
    startPool();
  }

  // The head's result, counted here if no thread has taken it yet.
  void finish(Slot& head) {
    if (head.input.kind == ListedInput::Kind::standardInput) {
      countSlot(head, asked_, 1, space_);
      return;
    }
    std::unique_lock lock(mutex_);
    if (!head.claimed) {
      head.claimed = true;
      queue_.erase(std::find(queue_.begin(), queue_.end(), &head));
      lock.unlock();
      countSlot(head, asked_, 1, space_);
    } else {
      slotDone_.wait(lock, [&head] { return head.done; });
      lock.unlock();
    }
    if (head.large) {
      stopPool();
      countSlot(head, asked_, 0, space_);
    }
  }

  void work() {
    count::KeptSpace space;
    std::unique_lock lock(mutex_);
    for (;;) {
      workReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;  // what is queued stays queued
      Slot* slot = queue_.front();
      queue_.pop_front();
      slot->claimed = true;
      lock.unlock();
      countSlot(*slot, asked_, 1, space);
      lock.lock();
      slot->done = true;
      slotDone_.notify_all();
    }
  }

  void startPool() {
    {
      const std::lock_guard lock(mutex_);
      if (!pool_.empty() || queue_.empty()) return;
    }
    for (int i = 0; i < poolSize_; ++i) pool_.emplace_back([this] { work(); });
  }

  // Each thread ends its file and leaves; the queue stays as it is.
  void stopPool() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& thread : pool_) thread.join();
    pool_.clear();
    stopping_ = false;
  }

  FileList& list_;
  const SourceRequest& asked_;
  const CountsSink& sink_;
  count::KeptSpace space_;  // this thread's
  const int poolSize_;
  const std::size_t windowSize_;
  std::deque<Slot> slots_;  // in list order; references stay valid as it grows
  bool listEnded_ = false;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable slotDone_;
  std::deque<Slot*> queue_;  // slots no thread has taken yet, in list order
  bool stopping_ = false;
  std::vector<std::thread> pool_;
};

}  // namespace

bool countEachInOrder(FileList& list, const SourceRequest& asked, const CountsSink& sink) {
  return OrderedCounting(list, asked, sink).run();
}

}  // namespace script
