// Many inputs counted at once. This thread walks the list into a window of
// slots kept in list order and hands each finished head to the sink; a
// pool of one thread per further processor (as many as the host makes)
// takes the waiting slots a few at a time, counts each through the source
// on that thread alone and prepares its result there. While its head is not done this thread counts
// waiting slots too, and sleeps only when none is left. A tiny file takes
// less time to count than a wake-up, so the pool is handed several slots
// at once, the window is refilled several slots at a time, and a thread
// tells the sleeping one of its head only once it has done its claim. A
// file too large for one thread is left by whoever reaches it to this
// thread, which first stops the pool (so the engine's threads never add to
// a busy pool's) and then counts it through the source on every thread.
// A list that holds one input at most needs no window and no pool: this
// thread counts it on every thread.
#include "script/parallel_counts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "count/engine.h"
#include "platform/host.h"

namespace script {
namespace {

// Larger ranges are counted across threads: below this one thread's count
// takes about a millisecond, less than stopping and starting the pool.
constexpr std::int64_t kLargeRangeBytes = 4 * count::kBytesPerThread;
// The most slots a thread takes at once, and the fewest the window is
// refilled by.
constexpr std::size_t kMostPerClaim = 8;
// The window: room for two claims a processor, so that while the head's
// claim is counted the others still find work (with one claim a processor,
// 15 threads on tiny files spent much of their time waiting for it). Each
// slot holds its file's output: about 14 KiB of CSV for a 40-byte name.
constexpr std::size_t kSlotsPerProcessor = 2 * kMostPerClaim;
constexpr std::size_t kFewestSlots = 32;
// About what a claim should hold: a fraction of a millisecond of counting,
// so that slots of larger files are taken a few at a time or one by one.
constexpr std::int64_t kClaimBytes = 1 << 20;
constexpr std::size_t kNoSlot = SIZE_MAX;

enum class State {
  waiting,  // for a thread to take it
  taken,    // a thread counts it (standard input: this one, at its place)
  done,     // its result is in
};

struct Slot {
  ListedInput input;
  InputCounts result;
  bool large = false;  // done: left for a count on every thread
  std::atomic<State> state{State::done};
};

// What one thread counts with, kept from input to input: its engine space,
// its request and the result it counts into, so that once the first few
// inputs have sized them the thread frees nothing another thread took.
class Counter {
 public:
  Counter(const SourceRequest& asked, const InputHearing& hearing) : request_(asked), hearing_(hearing) {
    request_.keptSpace = &space_;
  }

  // Counts the slot's input on `threads` threads (0: as many as pay) and
  // prepares its result; on one, a range too large for it is left for
  // more. The bytes it counted.
  std::int64_t count(Slot& slot, int threads, bool atItsPlace) {
    request_.name = slot.input.name;
    request_.inTree = slot.input.kind == ListedInput::Kind::inTree;
    request_.directory = slot.input.directory.get();
    request_.entry = slot.input.entry;
    request_.threads = threads;
    request_.largestRange = threads == 1 ? kLargeRangeBytes : 0;
    InputCounts& result = slot.result;
    result.failure.exitCode = 0;
    result.atItsPlace = atItsPlace;
    result.prepared.clear();
    const int outcome = countSource(request_, counted_, listenerFor(result), &result.failure);
    slot.large = outcome == kLeftForMoreThreads;
    if (slot.large) return 0;
    result.counted = outcome == 0;
    result.result = counted_;
    if (hearing_.prepare) hearing_.prepare(result);
    return counted_.range.length;
  }

 private:
  // The source's listener, telling the hearing of `input`.
  BlockListener listenerFor(InputCounts& input) const {
    BlockListener listener;
    if (hearing_.start) {
      listener.start = [this, &input](const RangeFacts& range, std::int64_t bytes) {
        hearing_.start(input, range, bytes);
      };
    }
    if (hearing_.block) listener.block = [this, &input](const BlockRecord& block) { hearing_.block(input, block); };
    if (hearing_.row) {
      listener.row = [this, &input](const BlockRecord& block, std::string& text) { hearing_.row(input, block, text); };
      listener.rows = [this, &input](std::string_view text) { hearing_.rows(input, text); };
      listener.rowBytes = hearing_.rowBytes;
    }
    if (hearing_.progress) listener.progress = [this, &input](std::int64_t done) { hearing_.progress(input, done); };
    return listener;
  }

  count::KeptSpace space_;
  SourceRequest request_;
  Counted counted_;
  const InputHearing& hearing_;
};

using Claim = std::array<std::size_t, kMostPerClaim>;  // slots by their place in the list

class OrderedCounting {
 public:
  OrderedCounting(FileList& list, const SourceRequest& asked, const CountsSink& sink, const InputHearing& hearing)
      : list_(list),
        asked_(asked),
        sink_(sink),
        hearing_(hearing),
        counter_(asked, hearing),
        poolSize_(std::min(platform::host::usableProcessorCount(), count::kMaxThreads) - 1),
        windowSize_(std::max(kFewestSlots, kSlotsPerProcessor * static_cast<std::size_t>(poolSize_ + 1))),
        slots_(std::make_unique<Slot[]>(windowSize_)) {}

  ~OrderedCounting() { stopPool(); }

  bool run() {
    for (;;) {
      fill();
      if (head_ == listed_) return true;
      Slot& head = slotAt(head_);
      finish(head);
      if (!sink_(head.result)) return false;
      ++head_;
    }
  }

 private:
  Slot& slotAt(std::size_t index) const { return slots_[index % windowSize_]; }

  // Lists inputs into the window once it is empty or has room for a whole
  // claim, lets the pool know of them, and starts it when there is work.
  void fill() {
    const std::size_t end = head_ + windowSize_;
    if (!listEnded_ && (listed_ == head_ || end - listed_ >= kMostPerClaim)) {
      {
        // Nobody looks at a slot before the head from now on: their places
        // are filled anew.
        const std::lock_guard lock(mutex_);
        cursor_ = std::max(cursor_, head_);
      }
      std::size_t listing = listed_;
      std::size_t waiting = 0;
      while (listing < end) {
        std::optional<ListedInput> next = list_.next();
        if (!next) {
          listEnded_ = true;
          break;
        }
        waiting += place(slotAt(listing++), std::move(*next)) == State::waiting;
      }
      publish(listing, waiting);
    }
    startPool();
  }

  // Puts a listed input in its slot; what the slot is left waiting for.
  State place(Slot& slot, ListedInput&& input) {
    slot.input = std::move(input);
    InputCounts& result = slot.result;
    result.name = slot.input.name;
    result.counted = false;
    result.prepared.clear();
    slot.large = false;
    State state = State::waiting;
    if (slot.input.kind == ListedInput::Kind::failure) {
      result.failure = {result.name, slot.input.reason, slot.input.exitCode};
      if (hearing_.prepare) hearing_.prepare(result);
      state = State::done;
    } else if (slot.input.kind == ListedInput::Kind::standardInput) {
      state = State::taken;  // read here, at its place
    }
    slot.state.store(state, std::memory_order_relaxed);  // seen under the mutex
    return state;
  }

  // Makes the slots up to `end` seen, and wakes a sleeping thread for them.
  void publish(std::size_t end, std::size_t waiting) {
    const std::lock_guard lock(mutex_);
    listed_ = end;
    waiting_ += waiting;
    wakeOneIfWaiting();
  }

  // Under the mutex: a sleeping thread woken when slots wait. It wakes the
  // next one if it leaves some, so that no more are woken than have work.
  void wakeOneIfWaiting() {
    if (waiting_ > 0 && sleepers_ > 0) workReady_.notify_one();
  }

  // Under the mutex: takes up to `most` waiting slots, the first ones in
  // list order, into `claim`; how many.
  std::size_t take(Claim& claim, std::size_t most) {
    std::size_t taken = 0;
    std::size_t index = cursor_;
    for (; taken < most && index < listed_; ++index) {
      Slot& slot = slotAt(index);
      if (slot.state.load(std::memory_order_relaxed) != State::waiting) continue;
      slot.state.store(State::taken, std::memory_order_relaxed);
      claim[taken++] = index;
    }
    cursor_ = index;  // every slot before it is taken or done
    waiting_ -= taken;
    return taken;
  }

  // The slots of a claim not counted, waiting again for whoever comes.
  void giveBack(const std::size_t* slots, std::size_t count) {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < count; ++i) slotAt(slots[i]).state.store(State::waiting, std::memory_order_relaxed);
    cursor_ = std::min(cursor_, slots[0]);
    waiting_ += count;
    wakeOneIfWaiting();
  }

  // The head's result: counted here when it is standard input, else done
  // by whoever took it, this thread counting waiting slots meanwhile.
  void finish(Slot& head) {
    if (head.input.kind == ListedInput::Kind::standardInput) {
      counter_.count(head, 1, true);
    } else {
      while (head.state.load(std::memory_order_acquire) != State::done) {
        if (!countOneHere()) sleepUntilDone(head);
      }
    }
    if (head.large) {
      stopPool();
      counter_.count(head, 0, true);
    }
  }

  // Counts the first waiting slot on this thread: false when none waits.
  bool countOneHere() {
    Claim claim{};
    {
      const std::lock_guard lock(mutex_);
      if (take(claim, 1) == 0) return false;
    }
    Slot& slot = slotAt(claim[0]);
    counter_.count(slot, 1, false);
    slot.state.store(State::done, std::memory_order_release);
    return true;
  }

  void sleepUntilDone(Slot& head) {
    std::unique_lock lock(mutex_);
    awaited_.store(head_, std::memory_order_seq_cst);
    // Either this sees the head done, or whoever did it sees it awaited.
    while (head.state.load(std::memory_order_seq_cst) != State::done) headDone_.wait(lock);
    awaited_.store(kNoSlot, std::memory_order_relaxed);
  }

  // A pool thread's life: claims counted one slot at a time, until the pool
  // stops. A claim ends early once it has counted kClaimBytes, or when the
  // pool stops, and what it leaves waits for others; the next claim is
  // sized by the files of this one.
  void work() {
    std::optional<Counter> made;
    try {
      made.emplace(asked_, hearing_);
    } catch (const std::bad_alloc&) {
      return;  // no space for it: one thread fewer, and nothing claimed
    }
    Counter& counter = *made;
    Claim claim{};
    std::size_t most = 1;
    for (std::size_t claimed = awaitClaim(claim, most); claimed > 0; claimed = awaitClaim(claim, most)) {
      std::size_t counted = 0;
      std::int64_t bytes = 0;
      while (counted < claimed && bytes < kClaimBytes && !stopping_.load(std::memory_order_relaxed)) {
        Slot& slot = slotAt(claim[counted++]);
        bytes += counter.count(slot, 1, false);
        slot.state.store(State::done, std::memory_order_seq_cst);
      }
      if (counted < claimed) giveBack(&claim[counted], claimed - counted);
      wakeIfAwaitedDone();
      const std::int64_t fit = kClaimBytes * static_cast<std::int64_t>(counted) / std::max<std::int64_t>(bytes, 1);
      most = static_cast<std::size_t>(std::clamp<std::int64_t>(fit, 1, kMostPerClaim));
    }
  }

  // The next claim of at most `most` slots, waiting for one; 0 when the
  // pool stops.
  std::size_t awaitClaim(Claim& claim, std::size_t most) {
    std::unique_lock lock(mutex_);
    while (!stopping_.load(std::memory_order_relaxed) && waiting_ == 0) {
      ++sleepers_;
      workReady_.wait(lock);
      --sleepers_;
    }
    if (stopping_.load(std::memory_order_relaxed)) return 0;
    const std::size_t claimed = take(claim, most);
    wakeOneIfWaiting();
    return claimed;
  }

  void wakeIfAwaitedDone() {
    const std::size_t awaited = awaited_.load(std::memory_order_seq_cst);
    if (awaited == kNoSlot || slotAt(awaited).state.load(std::memory_order_seq_cst) != State::done) return;
    const std::lock_guard lock(mutex_);
    headDone_.notify_one();
  }

  void startPool() {
    if (!pool_.empty() || poolSize_ == 0) return;
    {
      const std::lock_guard lock(mutex_);
      if (waiting_ == 0) return;
    }
    // A thread the host will not make means fewer of them: this one counts
    // whatever the pool leaves.
    for (int i = 0; i < poolSize_; ++i) {
      try {
        pool_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        return;
      } catch (const std::bad_alloc&) {
        return;
      }
    }
  }

  // Each thread ends the file it counts and leaves; the rest of its claim
  // waits again.
  void stopPool() {
    if (pool_.empty()) return;
    {
      const std::lock_guard lock(mutex_);
      stopping_.store(true, std::memory_order_relaxed);
    }
    workReady_.notify_all();
    for (std::thread& thread : pool_) thread.join();
    pool_.clear();
    stopping_.store(false, std::memory_order_relaxed);
  }

  FileList& list_;
  const SourceRequest& asked_;
  const CountsSink& sink_;
  const InputHearing& hearing_;
  Counter counter_;     // this thread's
  const int poolSize_;  // as many threads in all as the engine would take, each with its space
  const std::size_t windowSize_;
  const std::unique_ptr<Slot[]> slots_;  // slot i of the list at i % windowSize_
  std::size_t head_ = 0;                 // the first slot the sink has not heard of
  bool listEnded_ = false;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable headDone_;
  std::size_t listed_ = 0;  // slots up to here are seen (written under the mutex)
  std::size_t cursor_ = 0;  // no slot before it waits (under the mutex)
  std::size_t waiting_ = 0;
  std::size_t sleepers_ = 0;  // pool threads waiting for a claim
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> awaited_{kNoSlot};  // the head this thread sleeps for
  std::vector<std::thread> pool_;
};

// The one input of a list, counted here on every thread.
bool countAlone(FileList& list, const SourceRequest& asked, const CountsSink& sink, const InputHearing& hearing) {
  std::optional<ListedInput> input = list.next();
  if (!input) return true;
  Slot slot;
  slot.input = std::move(*input);
  InputCounts& result = slot.result;
  result.name = slot.input.name;
  if (slot.input.kind == ListedInput::Kind::failure) {
    result.failure = {result.name, slot.input.reason, slot.input.exitCode};
    if (hearing.prepare) hearing.prepare(result);
  } else {
    Counter(asked, hearing).count(slot, 0, true);
  }
  return sink(result);
}

}  // namespace

bool countEachInOrder(FileList& list, const SourceRequest& asked, const CountsSink& sink, const InputHearing& hearing) {
  if (list.holdsAtMostOne()) return countAlone(list, asked, sink, hearing);
  return OrderedCounting(list, asked, sink, hearing).run();
}

}  // namespace script
