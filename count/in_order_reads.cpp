// A few readers serve the runs asked for in the order they were asked:
// each takes the first request and a free buffer, reads the run whole in
// one call and wakes the thread that asked; a handed-back buffer wakes one
// reader. Claims come in file order, so the reads do too.
#include "count/in_order_reads.h"

#include <new>
#include <system_error>

namespace count {

InOrderReads::~InOrderReads() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& reader : readers_) reader.join();
}

// The buffers and readers, on the first request; false when not even one
// reader could be had, and every run is then read by the thread that takes it.
bool InOrderReads::startOnce() {
  if (tried_) return !readers_.empty();
  tried_ = true;
  try {
    buffers_ = std::make_unique_for_overwrite<RunBuffer[]>(kInOrderBuffers);
    free_.reserve(kInOrderBuffers);
    for (int buffer = kInOrderBuffers - 1; buffer >= 0; --buffer) free_.push_back(buffer);
    readers_.reserve(kInOrderReaders);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (input_.readingInOrder) input_.readingInOrder();
  for (int reader = 0; reader < kInOrderReaders; ++reader) {
    try {
      readers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  return !readers_.empty();
}

std::optional<ReadRun> InOrderReads::read(std::int64_t offset, std::size_t length) {
  Request request;
  request.offset = offset;
  request.length = length;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!startOnce()) return std::nullopt;
  (last_ != nullptr ? last_->next : first_) = &request;
  last_ = &request;
  if (!free_.empty()) work_.notify_one();
  while (!request.result) request.done.wait(lock);
  return request.result;
}

void InOrderReads::handBack(const ReadRun& run) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(run.buffer);
    if (first_ == nullptr) return;
  }
  work_.notify_one();
}

void InOrderReads::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (!stopping_ && (first_ == nullptr || free_.empty())) work_.wait(lock);
    if (stopping_) return;
    Request& request = *first_;
    first_ = request.next;
    if (first_ == nullptr) last_ = nullptr;
    const int buffer = free_.back();
    free_.pop_back();
    lock.unlock();
    unsigned char* const bytes = buffers_[static_cast<std::size_t>(buffer)].bytes;
    std::size_t got = 0;
    const std::uint16_t error = input_.read(request.offset, bytes, request.length, got);
    lock.lock();
    request.result = ReadRun{bytes, got, error, buffer};
    request.done.notify_one();
  }
}

}  // namespace count
