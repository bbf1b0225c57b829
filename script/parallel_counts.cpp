// Many inputs counted at once. The list is walked into a window of slots
// kept in list order, by whichever thread finds room for a claim in it and
// nobody else listing, and this thread hands each finished head to the
// sink; a pool of one thread per further processor (as many as the host
// makes) takes the waiting slots a few at a time, counts each through the
// source on that thread alone and prepares its result there. A thread
// with nothing to count or to list into the window lists directories
// ahead of the walk. While its head is not done this thread counts waiting
// slots too, and sleeps only when none is left. A tiny file takes less
// time to count than a wake-up, so the pool is handed several slots at
// once, the window is refilled several slots at a time, the lister wakes
// one sleeper a fill and those that take work wake the next, and a thread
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
#include <functional>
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
// About the most text the results counted and not yet written may hold:
// once one result's text is large (the byte pairs of a file are about
// 1.1 MB of rows, more with a long name), fewer slots past the head are
// counted, each claim of one slot, so that memory stays flat however much
// each file makes (300 such files once held 325 MB).
constexpr std::size_t kHeldTextBytes = std::size_t{16} << 20;
// A written text's room larger than this is let go, not kept in its slot
// for the next file there.
constexpr std::size_t kKeptTextRoom = 64 * 1024;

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
    result.name = slot.input.name;
    result.counted = false;
    result.failure.exitCode = 0;
    result.atItsPlace = atItsPlace;
    result.prepared.clear();
    const int outcome = countSource(request_, counted_, listenerFor(result), &result.failure);
    slot.large = outcome == kLeftForMoreThreads;
    if (slot.large) return 0;
    // Its directory let go here rather than by the lister, which may be
    // the last to hold it and close it.
    slot.input.directory.reset();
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
    for (std::size_t head = 0;; ++head) {
      while (head == listed_.load(std::memory_order_seq_cst)) {
        // The last slots are seen before the end is.
        if (listEnded_.load(std::memory_order_seq_cst)) {
          if (head == listed_.load(std::memory_order_seq_cst)) return true;
          continue;
        }
        if (!tryFill()) awaitListing(head);
      }
      startPool();
      Slot& slot = slotAt(head);
      finish(slot);
      if (!sink_(slot.result)) return false;
      if (slot.result.prepared.capacity() > kKeptTextRoom) std::string().swap(slot.result.prepared);
      head_.store(head + 1, std::memory_order_seq_cst);
      // A sleeper woken to list once half the window is free, not at every
      // head after: the threads that take work wake the rest. While texts
      // limit the window, each head lets one more slot be counted.
      if (textsLimit() || room() == window() / 2) wakeOneIfWork();
    }
  }

 private:
  Slot& slotAt(std::size_t index) const { return slots_[index % windowSize_]; }

  // The slots from the head on that may be listed and counted now: the
  // whole window until results make large texts, then as many as hold
  // about kHeldTextBytes, never fewer than a claim or one a thread.
  std::size_t window() const {
    const std::size_t largest = largestText_.load(std::memory_order_relaxed);
    if (largest * windowSize_ <= kHeldTextBytes) return windowSize_;
    const std::size_t fewest = std::max(kMostPerClaim, static_cast<std::size_t>(poolSize_) + 1);
    return std::clamp(kHeldTextBytes / largest, fewest, windowSize_);
  }
  bool textsLimit() const { return window() < windowSize_; }

  // Slots the window has room for now.
  std::size_t room() const {
    const std::size_t end = head_.load(std::memory_order_seq_cst) + window();
    const std::size_t listed = listed_.load(std::memory_order_seq_cst);
    return end > listed ? end - listed : 0;
  }

  // The end of the slots that may be taken: those listed within the window.
  std::size_t takeable() const {
    return std::min(listed_.load(std::memory_order_acquire), head_.load(std::memory_order_seq_cst) + window());
  }

  // A counted slot's text told, so that the window knows how large they are.
  void noteText(const Slot& slot) {
    const std::size_t made = slot.result.prepared.size();
    std::size_t largest = largestText_.load(std::memory_order_relaxed);
    while (made > largest && !largestText_.compare_exchange_weak(largest, made, std::memory_order_relaxed)) {
    }
  }

  // Whoever finds room for a claim in the window, and nobody listing into
  // it, lists into it while it has room, publishing a claim's worth at a
  // time so that others start on them while the rest are listed.
  bool tryFill() {
    if (listEnded_.load(std::memory_order_seq_cst) || room() < kMostPerClaim) return false;
    if (listerBusy_.exchange(true, std::memory_order_seq_cst)) return false;
    if (!listEnded_.load(std::memory_order_seq_cst)) fill();
    listerBusy_.store(false, std::memory_order_seq_cst);
    tellListingAwaited();
    wakeOneIfWork();
    return true;
  }

  // Slots are published a claim's worth at a time, a sleeper woken for the
  // first: those it wakes in turn find the rest, and the lister makes no
  // more calls to wake than that.
  void fill() {
    const std::size_t start = listed_.load(std::memory_order_relaxed);
    const std::size_t end = head_.load(std::memory_order_seq_cst) + window();
    for (std::size_t listing = start; listing < end;) {
      Slot& slot = slotAt(listing);
      if (!list_.nextInto(slot.input)) {
        publish(listing);
        listEnded_.store(true, std::memory_order_seq_cst);
        return;
      }
      place(slot);
      if (++listing % kMostPerClaim == 0 || listing == end) {
        publish(listing);
        if (listing - start <= kMostPerClaim) wakeOneIfWork();
      }
    }
  }

  // This thread's wait for the head to be listed while another thread
  // lists: until it publishes or stops.
  void awaitListing(std::size_t head) {
    std::unique_lock lock(mutex_);
    listingAwaited_.store(true, std::memory_order_seq_cst);
    // Either this sees the lister's change, or the lister sees it awaited.
    while (head == listed_.load(std::memory_order_seq_cst) && !listEnded_.load(std::memory_order_seq_cst) &&
           listerBusy_.load(std::memory_order_seq_cst)) {
      headDone_.wait(lock);
    }
    listingAwaited_.store(false, std::memory_order_relaxed);
  }

  void tellListingAwaited() {
    if (!listingAwaited_.load(std::memory_order_seq_cst)) return;
    { const std::lock_guard lock(mutex_); }
    headDone_.notify_one();
  }

  // Puts a listed input in its slot, left waiting for a thread to take it
  // (which makes its result), or done when it is a failure.
  void place(Slot& slot) {
    slot.large = false;
    State state = State::waiting;
    if (slot.input.kind == ListedInput::Kind::failure) {
      InputCounts& result = slot.result;
      result.name = slot.input.name;
      result.counted = false;
      result.prepared.clear();
      result.failure = {result.name, slot.input.reason, slot.input.exitCode};
      if (hearing_.prepare) hearing_.prepare(result);
      state = State::done;
    } else if (slot.input.kind == ListedInput::Kind::standardInput) {
      state = State::taken;  // read by this thread, at its place
    }
    slot.state.store(state, std::memory_order_relaxed);  // seen through listed_
  }

  // Makes the slots up to `end` seen, by this thread too.
  void publish(std::size_t end) {
    listed_.store(end, std::memory_order_seq_cst);
    tellListingAwaited();
  }

  // Whether a sleeping thread would find work: slots to take, slots given
  // back, or half the window to list into.
  bool workWaits() const {
    if (stopping_.load(std::memory_order_seq_cst) || givenBack_.load(std::memory_order_seq_cst) > 0) return true;
    if (next_.load(std::memory_order_seq_cst) < takeable()) return true;
    return !listEnded_.load(std::memory_order_seq_cst) && !listerBusy_.load(std::memory_order_seq_cst) &&
           room() >= window() / 2;
  }

  // One sleeper woken when there is work; it wakes the next if it leaves
  // some, so that no more are woken than have work. What changed the work
  // is stored before the sleepers are counted, and a sleeper counts itself
  // before it looks: one of the two sees the other. The lock, taken once
  // after the change, lets a sleeper that looked before it be waiting by
  // now; it is told after, so that it does not wake to wait for the lock.
  void wakeOneIfWork() {
    if (sleepers_.load(std::memory_order_seq_cst) == 0 || !workWaits()) return;
    { const std::lock_guard lock(mutex_); }
    workReady_.notify_one();
  }

  // Takes up to `most` waiting slots, the first ones in list order, into
  // `claim`; how many. Slots given back come first.
  std::size_t take(Claim& claim, std::size_t most) {
    if (givenBack_.load(std::memory_order_acquire) > 0) {
      if (const std::size_t taken = takeGivenBack(claim, most)) return taken;
    }
    std::size_t start = next_.load(std::memory_order_relaxed);
    for (;;) {
      const std::size_t end = takeable();
      if (start >= end) return 0;
      const std::size_t claimed = std::min(most, end - start);
      if (!next_.compare_exchange_weak(start, start + claimed, std::memory_order_acq_rel)) continue;
      std::size_t taken = 0;
      for (std::size_t index = start; index < start + claimed; ++index) {
        if (slotAt(index).state.load(std::memory_order_relaxed) == State::waiting) claim[taken++] = index;
      }
      if (taken > 0) return taken;
      start = next_.load(std::memory_order_relaxed);  // failures alone: the next ones
    }
  }

  std::size_t takeGivenBack(Claim& claim, std::size_t most) {
    const std::lock_guard lock(mutex_);
    std::size_t taken = 0;
    while (taken < most && !givenBackSlots_.empty()) {
      claim[taken++] = givenBackSlots_.back();
      givenBackSlots_.pop_back();
    }
    givenBack_.store(givenBackSlots_.size(), std::memory_order_seq_cst);
    return taken;
  }

  // The slots of a claim not counted, waiting again for whoever comes.
  void giveBack(const std::size_t* slots, std::size_t count) {
    {
      const std::lock_guard lock(mutex_);
      // Kept so that the last is the first in list order, taken first.
      for (std::size_t i = count; i-- > 0;) givenBackSlots_.push_back(slots[i]);
      std::sort(givenBackSlots_.begin(), givenBackSlots_.end(), std::greater<>());
      givenBack_.store(givenBackSlots_.size(), std::memory_order_seq_cst);
    }
    wakeOneIfWork();
  }

  // The head's result: counted here when it is standard input, else done
  // by whoever took it, this thread counting waiting slots, listing into
  // the window or listing directories ahead meanwhile.
  void finish(Slot& head) {
    if (head.input.kind == ListedInput::Kind::standardInput) {
      counter_.count(head, 1, true);
    } else {
      while (head.state.load(std::memory_order_acquire) != State::done) {
        if (!countOneHere() && !tryFill() && !list_.listAhead()) sleepUntilDone(head);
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
    if (take(claim, 1) == 0) return false;
    Slot& slot = slotAt(claim[0]);
    counter_.count(slot, 1, false);
    noteText(slot);
    slot.state.store(State::done, std::memory_order_release);
    return true;
  }

  void sleepUntilDone(Slot& head) {
    std::unique_lock lock(mutex_);
    awaited_.store(&head, std::memory_order_seq_cst);
    // Either this sees the head done, or whoever did it sees it awaited.
    while (head.state.load(std::memory_order_seq_cst) != State::done) headDone_.wait(lock);
    awaited_.store(nullptr, std::memory_order_relaxed);
  }

  // A pool thread's life: claims counted one slot at a time, the window
  // listed into and directories listed ahead when no slot waits, until the
  // pool stops. A claim ends early once it has counted kClaimBytes, or
  // when the pool stops, and what it leaves waits for others; the next
  // claim is sized by the files of this one.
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
    while (!stopping_.load(std::memory_order_relaxed)) {
      const std::size_t claimed = take(claim, most);
      if (claimed == 0) {
        if (!tryFill() && !list_.listAhead()) sleepUntilWork();
        continue;
      }
      wakeOneIfWork();  // for what the lister published since it woke one
      std::size_t counted = 0;
      std::int64_t bytes = 0;
      while (counted < claimed && bytes < kClaimBytes && !stopping_.load(std::memory_order_relaxed)) {
        Slot& slot = slotAt(claim[counted++]);
        bytes += counter.count(slot, 1, false);
        noteText(slot);
        slot.state.store(State::done, std::memory_order_seq_cst);
      }
      if (counted < claimed) giveBack(&claim[counted], claimed - counted);
      wakeIfAwaitedDone();
      const std::int64_t fit = kClaimBytes * static_cast<std::int64_t>(counted) / std::max<std::int64_t>(bytes, 1);
      most = textsLimit() ? 1 : static_cast<std::size_t>(std::clamp<std::int64_t>(fit, 1, kMostPerClaim));
    }
  }

  void sleepUntilWork() {
    {
      std::unique_lock lock(mutex_);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      while (!workWaits()) workReady_.wait(lock);
      sleepers_.fetch_sub(1, std::memory_order_seq_cst);
    }
    wakeOneIfWork();
  }

  void wakeIfAwaitedDone() {
    const Slot* awaited = awaited_.load(std::memory_order_seq_cst);
    if (awaited == nullptr || awaited->state.load(std::memory_order_seq_cst) != State::done) return;
    { const std::lock_guard lock(mutex_); }
    headDone_.notify_one();
  }

  void startPool() {
    if (!pool_.empty() || poolSize_ == 0) return;
    if (next_.load(std::memory_order_relaxed) >= listed_.load(std::memory_order_relaxed) &&
        givenBack_.load(std::memory_order_relaxed) == 0) {
      return;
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
      stopping_.store(true, std::memory_order_seq_cst);
      workReady_.notify_all();
    }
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

  std::atomic<bool> listerBusy_{false};      // one thread at a time lists into the window
  std::atomic<bool> listingAwaited_{false};  // by this thread, its head not yet listed
  std::atomic<bool> listEnded_{false};
  std::atomic<std::size_t> head_{0};         // the first slot the sink has not heard of
  std::atomic<std::size_t> listed_{0};       // slots before it are listed and seen
  std::atomic<std::size_t> next_{0};         // slots before it are taken, given back or never waited
  std::atomic<std::size_t> largestText_{0};  // the most text one result has made so far

  std::mutex mutex_;  // sleeping and the slots given back
  std::condition_variable workReady_;
  std::condition_variable headDone_;
  std::vector<std::size_t> givenBackSlots_;  // the first in list order last
  std::atomic<std::size_t> givenBack_{0};    // how many
  std::atomic<std::size_t> sleepers_{0};     // pool threads waiting for work
  std::atomic<bool> stopping_{false};
  std::atomic<const Slot*> awaited_{nullptr};  // the head this thread sleeps for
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
