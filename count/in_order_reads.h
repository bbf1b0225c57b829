// The runs of a pass that are not at hand, read whole by a few reader
// threads of their own, in the order they are asked for, into a few run
// buffers that the counting threads count out of and hand back: uncached
// pages are brought in by few threads and in order, where the host reads
// ahead best, while the counting stays on every thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "count/input_reads.h"

namespace count {

// Reader threads: on a fresh 4 GiB sparse file, one reader of 512 KiB reads
// took 0.52 s and two 0.29-0.43 s, in as much system time; four or more
// doubled the system time and read no faster.
constexpr int kInOrderReaders = 2;
// Run buffers: a reader's next run waits in one while the counting threads
// count the others, 4 MiB in all.
constexpr int kInOrderBuffers = 8;

// A run as a reader read it: `got` bytes at `bytes` and the reader's code,
// until its buffer is handed back.
struct ReadRun {
  const unsigned char* bytes;
  std::size_t got;
  std::uint16_t error;
  int buffer;
};

class InOrderReads {
 public:
  // Nothing is started until the first run is asked for.
  explicit InOrderReads(const InputReads& input) : input_(input) {}
  ~InOrderReads();  // once no thread asks any more: the readers stopped
  InOrderReads(const InOrderReads&) = delete;
  InOrderReads& operator=(const InOrderReads&) = delete;

  // Bytes [offset, offset + length), at most kRunBytes, once a reader has
  // read them; none when no reader or buffer could be had, and the caller
  // reads them itself.
  std::optional<ReadRun> read(std::int64_t offset, std::size_t length);
  void handBack(const ReadRun& run);

 private:
  struct Request {
    std::int64_t offset = 0;
    std::size_t length = 0;
    std::optional<ReadRun> result;  // set by the reader that read it
    Request* next = nullptr;
    std::condition_variable done;
  };

  // On a page boundary, where the copy out of the page cache runs fastest.
  struct alignas(4096) RunBuffer {
    unsigned char bytes[kRunBytes];
  };

  bool startOnce();  // with mutex_ held
  void serve();

  const InputReads& input_;
  std::mutex mutex_;
  bool tried_ = false;  // guarded by mutex_, as everything below
  bool stopping_ = false;
  std::unique_ptr<RunBuffer[]> buffers_;
  std::vector<int> free_;
  Request* first_ = nullptr;  // the requests in the order they came
  Request* last_ = nullptr;
  std::condition_variable work_;  // a request waits and a buffer is free, or stop
  std::vector<std::thread> readers_;
};

}  // namespace count
