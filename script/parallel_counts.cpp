// Many inputs counted at once. This thread walks the list, keeps a window
// of slots in list order and hands each finished head to the sink; a pool
// of one thread per further processor counts the queued slots, one file
// each. A file too large for one thread is opened by whoever reaches it
// and left to this thread, which first stops the pool (so the engine's
// threads never add to a busy pool's) and then counts it on the engine.
#include "script/parallel_counts.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "count/engine.h"
#include "count/kernel.h"
#include "platform/dos_errors.h"
#include "platform/host.h"
#include "script/messages.h"

namespace script {
namespace {

using platform::host::FileHandle;
using platform::host::kNoFile;

// Larger files are counted across threads: below this one thread's count
// takes about a millisecond, less than stopping and starting the pool.
constexpr std::int64_t kLargeFileBytes = 4 * count::kBytesPerThread;
constexpr std::size_t kSlotsPerProcessor = 4;
constexpr std::size_t kFewestSlots = 16;

// What one counting thread owns: its read buffer, on a page boundary,
// and its tables.
struct alignas(4096) ThreadSpace {
  unsigned char buffer[count::kReadBytes];
  count::CountTables tables{};
};

struct Slot {
  ListedInput input;
  InputCounts result;
  bool claimed = false;            // a thread has taken it (under the mutex)
  bool done = false;               // its result is in (under the mutex)
  FileHandle largeFile = kNoFile;  // opened, left to the engine
  std::int64_t largeSize = 0;
};

void fail(InputCounts& result, std::string reason, int exitCode) {
  result.counted = false;
  result.reportedName = result.name;
  result.reason = std::move(reason);
  result.exitCode = exitCode;
}

void failRead(InputCounts& result, std::uint16_t error) {
  std::string reason(errorText(error));
  if (error != platform::kShortRead && error != platform::kDeviceReadFault) reason = "read error: " + reason;
  fail(result, reason, error);
}

// Exactly `size` bytes, read in order; fewer before the end is a short read.
std::uint16_t countSized(FileHandle file, std::int64_t size, ThreadSpace& space, std::int64_t counts[256]) {
  for (std::int64_t done = 0; done < size;) {
    const std::int64_t asked = std::min<std::int64_t>(size - done, count::kReadBytes);
    std::int64_t got = 0;
    const std::uint16_t error = platform::host::readFile(file, space.buffer, asked, got);
    if (error != 0) return error;
    count::addByteCounts(space.tables, space.buffer, static_cast<std::size_t>(got));
    done += got;
  }
  count::takeByteCounts(space.tables, counts);
  return 0;
}

std::uint16_t countToEnd(FileHandle input, ThreadSpace& space, std::int64_t counts[256]) {
  for (;;) {
    std::int64_t got = 0;
    const std::uint16_t error = platform::host::readSome(input, space.buffer, count::kReadBytes, got);
    if (error != 0) return error;
    if (got == 0) break;
    count::addByteCounts(space.tables, space.buffer, static_cast<std::size_t>(got));
  }
  count::takeByteCounts(space.tables, counts);
  return 0;
}

// A failed count leaves tallies behind; the next file starts afresh.
void forgetTallies(ThreadSpace& space) {
  std::int64_t discarded[256] = {};
  count::takeByteCounts(space.tables, discarded);
}

// Opens the slot's input as its kind wants: true and the handle, or false
// and the result failed. `stream` says it is read to its end.
bool open(Slot& slot, FileHandle& file, bool& stream) {
  using platform::host::PathKind;
  InputCounts& result = slot.result;
  stream = false;
  if (slot.input.kind == ListedInput::Kind::inTree) {
    const std::uint16_t error = platform::host::openHostRegularFile(slot.input.name, file);
    if (error == 0) return true;
    if (error == platform::kFileNotFound || error == platform::kPathNotFound) {
      fail(result, "no such file", 2);  // gone since it was listed
    } else {
      fail(result, "cannot open: " + std::string(errorText(error)), 3);
    }
    return false;
  }
  const PathKind kind = platform::host::pathKind(slot.input.name);
  if (kind == PathKind::missing) fail(result, "no such file", 2);
  if (kind == PathKind::other) fail(result, "not a regular file", 2);
  if (result.exitCode != 0) return false;
  if (const std::uint16_t error = platform::host::openHostFile(slot.input.name, file)) {
    fail(result, "cannot open: " + std::string(errorText(error)), 3);
    return false;
  }
  stream = kind == PathKind::stream;
  return true;
}

// One file on one thread, or, when it is large, opened and left for the
// engine.
void countOnOneThread(Slot& slot, ThreadSpace& space) {
  FileHandle file = kNoFile;
  bool stream = false;
  if (!open(slot, file, stream)) return;
  std::int64_t size = 0;
  std::uint16_t error = stream ? 0 : platform::host::fileSize(file, size);
  // A regular file whose size says 0 may hold more than it says, and one of
  // a pseudo file system (/proc, /sys) holds what it makes as it is read:
  // both are read to their end, as a stream is.
  const bool toItsEnd = stream || size == 0 || !platform::host::sizeIsLength(file);
  if (error == 0 && !toItsEnd && size > kLargeFileBytes) {
    slot.largeFile = file;
    slot.largeSize = size;
    return;
  }
  if (error == 0) {
    error = toItsEnd ? countToEnd(file, space, slot.result.counts) : countSized(file, size, space, slot.result.counts);
  }
  platform::host::closeFile(file);
  if (error != 0) {
    forgetTallies(space);
    failRead(slot.result, error);
    return;
  }
  slot.result.counted = true;
}

void countOnTheEngine(Slot& slot) {
  const FileHandle file = slot.largeFile;
  const auto readAt = [file](std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
    std::int64_t arrived = 0;
    const std::uint16_t error =
        platform::host::readFileAt(file, offset, buffer, static_cast<std::int64_t>(length), arrived);
    got = static_cast<std::size_t>(arrived);
    return error;
  };
  const int workers = count::workersFor(platform::host::usableProcessorCount(), slot.largeSize);
  const std::uint16_t error = count::countAtOffsets(
      readAt, slot.largeSize, workers, [](const count::FinishedRun&) {}, slot.result.counts);
  platform::host::closeFile(file);
  slot.largeFile = kNoFile;
  if (error != 0) {
    failRead(slot.result, error);
    return;
  }
  slot.result.counted = true;
}

void countStandardInput(Slot& slot, ThreadSpace& space) {
  if (const std::uint16_t error = countToEnd(platform::host::standardInput(), space, slot.result.counts)) {
    forgetTallies(space);
    if (error == platform::kInvalidHandle) {
      fail(slot.result, "not open", error);
    } else {
      failRead(slot.result, error);
    }
    slot.result.reportedName = "standard input";
    return;
  }
  slot.result.counted = true;
}

class OrderedCounting {
 public:
  OrderedCounting(FileList& list, const CountsSink& sink)
      : list_(list),
        sink_(sink),
        poolSize_(platform::host::usableProcessorCount() - 1),
        windowSize_(std::max(kFewestSlots, kSlotsPerProcessor * static_cast<std::size_t>(poolSize_ + 1))),
        space_(std::make_unique<ThreadSpace>()) {}

  ~OrderedCounting() {
    stopPool();
    for (Slot& slot : slots_) {
      if (slot.largeFile != kNoFile) platform::host::closeFile(slot.largeFile);
    }
  }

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
      countStandardInput(head, *space_);
      return;
    }
    std::unique_lock lock(mutex_);
    if (!head.claimed) {
      head.claimed = true;
      queue_.erase(std::find(queue_.begin(), queue_.end(), &head));
      lock.unlock();
      countOnOneThread(head, *space_);
    } else {
      slotDone_.wait(lock, [&head] { return head.done; });
      lock.unlock();
    }
    if (head.largeFile != kNoFile) {
      stopPool();
      countOnTheEngine(head);
    }
  }

  void work() {
    const auto space = std::make_unique<ThreadSpace>();
    std::unique_lock lock(mutex_);
    for (;;) {
      workReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;  // what is queued stays queued
      Slot* slot = queue_.front();
      queue_.pop_front();
      slot->claimed = true;
      lock.unlock();
      countOnOneThread(*slot, *space);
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
  const CountsSink& sink_;
  const int poolSize_;
  const std::size_t windowSize_;
  std::unique_ptr<ThreadSpace> space_;  // this thread's
  std::deque<Slot> slots_;              // in list order; references stay valid as it grows
  bool listEnded_ = false;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable slotDone_;
  std::deque<Slot*> queue_;  // slots no thread has taken yet, in list order
  bool stopping_ = false;
  std::vector<std::thread> pool_;
};

}  // namespace

bool countEachInOrder(FileList& list, const CountsSink& sink) { return OrderedCounting(list, sink).run(); }

}  // namespace script
