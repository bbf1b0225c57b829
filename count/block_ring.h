// The hand-off between the thread that reads the file and the threads that
// count it: which slots of the read ring are filled, taken or free.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace count {

// A ring of slotCount slots, one reader and any number of workers. The
// reader fills slot n mod slotCount with its n-th run, once the run that
// was there is counted, and publishes it; a worker takes the oldest
// published run nobody has taken, counts it and releases its slot. The
// reader's writes to a run happen before the count of it, and the count
// happens before the reader fills the slot again.
//
// Waking a sleeping thread can take longer than reading several runs from
// the page cache (on a virtual machine above all), so a worker that finds
// nothing to take first watches for a while; the reader wakes a sleeper
// only when runs start to pile up, so about as many workers stay awake as
// keep up with the reads, and the reader seldom pays for a wake. Sleeping
// is a condition variable's: atomic waits are not kept reliably on every
// host's C++ runtime.
template <int slotCount>
class BlockRing {
  static_assert((slotCount & (slotCount - 1)) == 0, "run numbers wrap at 2^32");

 public:
  // The slot for the reader's next run, once its last run is counted.
  int nextFreeSlot() {
    const int slot = static_cast<int>(published_.load(std::memory_order_relaxed) % slotCount);
    std::atomic<std::uint32_t>& busy = slots_[slot].busy;
    const auto isFree = [&] { return busy.load(std::memory_order_seq_cst) == 0; };
    if (watchUntil(isFree)) return slot;
    // Either the worker that frees the slot sees this sleeper, or this sees the slot free.
    std::unique_lock<std::mutex> lock(sleep_);
    readerAsleep_.store(true, std::memory_order_seq_cst);
    slotReleased_.wait(lock, isFree);
    readerAsleep_.store(false, std::memory_order_relaxed);
    return slot;
  }

  // Hands the `length` bytes in the slot from nextFreeSlot to a worker.
  // A length of 0 is a stop: the worker that takes it takes no more. A
  // stop wakes every sleeper, so that each can take one.
  void publish(int slot, std::size_t length) {
    slots_[slot].length = length;
    slots_[slot].busy.store(1, std::memory_order_relaxed);
    const std::uint32_t published = published_.load(std::memory_order_relaxed) + 1;
    published_.store(published, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
    if (length == 0) {
      std::lock_guard<std::mutex> lock(sleep_);
      runPublished_.notify_all();
    } else if (published - taken_.load(std::memory_order_relaxed) >= kWakeBacklog) {
      std::lock_guard<std::mutex> lock(sleep_);
      runPublished_.notify_one();
    }
  }

  // A worker's next run: its slot and its length (0: stop).
  int takeRun(std::size_t& length) {
    for (;;) {
      // Acquiring `taken` first means `published` cannot be older than it.
      std::uint32_t taken = taken_.load(std::memory_order_acquire);
      const std::uint32_t published = published_.load(std::memory_order_acquire);
      if (taken != published) {
        if (!taken_.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel)) continue;
        const int slot = static_cast<int>(taken % slotCount);
        length = slots_[slot].length;
        return slot;
      }
      if (watchUntil([&] { return published_.load(std::memory_order_relaxed) != published; })) continue;
      // Either the reader sees this sleeper, or this sees the new run.
      std::unique_lock<std::mutex> lock(sleep_);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      runPublished_.wait(lock, [&] { return published_.load(std::memory_order_seq_cst) != published; });
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }
  }

  // The worker is done with the run it took in `slot`.
  void release(int slot) {
    slots_[slot].busy.store(0, std::memory_order_seq_cst);
    if (readerAsleep_.load(std::memory_order_seq_cst)) {
      std::lock_guard<std::mutex> lock(sleep_);
      slotReleased_.notify_one();
    }
  }

 private:
  static constexpr std::uint32_t kWakeBacklog = 2;
  // Several runs' reading time from the page cache.
  static constexpr auto kWatchTime = std::chrono::microseconds(100);

  // Whether `done` turns true within kWatchTime.
  template <typename Condition>
  static bool watchUntil(Condition done) {
    const auto until = std::chrono::steady_clock::now() + kWatchTime;
    do {
      if (done()) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

  struct alignas(64) Slot {
    std::atomic<std::uint32_t> busy{0};  // published and not yet released
    std::size_t length = 0;
  };
  Slot slots_[slotCount];
  alignas(64) std::atomic<std::uint32_t> published_{0};
  alignas(64) std::atomic<std::uint32_t> taken_{0};
  alignas(64) std::atomic<int> sleepers_{0};  // workers asleep or falling asleep
  std::atomic<bool> readerAsleep_{false};
  std::mutex sleep_;                      // held from a sleeper's last look until it waits
  std::condition_variable runPublished_;  // where idle workers sleep
  std::condition_variable slotReleased_;  // where the reader sleeps for a free slot
};

}  // namespace count
