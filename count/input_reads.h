// How the counting engine reads its input: in runs, each in positional
// reads, by a reader the caller hands it, that also says which runs are
// at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace count {

constexpr std::size_t kRunBytes = 512 * 1024;   // what a thread takes at a time
constexpr std::size_t kReadBytes = 128 * 1024;  // one positional read of a run

// Reads `length` bytes at `offset` into `buffer`: 0, or a non-zero code
// when fewer arrived (the end came early or the read failed); `got` says
// how many did. Called on several threads at once.
using PositionalReader =
    std::function<std::uint16_t(std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got)>;

// Whether bytes [offset, offset + length) of the input are at hand (in the
// host's page cache), so that several threads may read them at once.
using AtHand = std::function<bool(std::int64_t offset, std::size_t length)>;

// How the engine reads its input. A run `atHand` says is not at hand, in a
// pass of more than one thread, is read whole by one of a few reader
// threads, in order with the others like it (`readingInOrder` told once
// before the first), and counted by the thread that took it: threads
// reading uncached pages side by side spend their time in the host's
// locks. Every other run is read by the thread that counts it.
struct InputReads {
  InputReads(PositionalReader read) : read(std::move(read)) {}  // every run at hand
  InputReads(PositionalReader read, AtHand atHand, std::function<void()> readingInOrder)
      : read(std::move(read)), atHand(std::move(atHand)), readingInOrder(std::move(readingInOrder)) {}
  PositionalReader read;
  AtHand atHand;
  std::function<void()> readingInOrder;
};

}  // namespace count
