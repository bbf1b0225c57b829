// The counts of each pair of neighbouring bytes, taken beside the byte
// counts: a table per thread for the pairs within its pieces, and the
// pairs where two pieces or runs meet added once, in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace count {

// Indexed by first * 256 + second: the table in code order.
constexpr std::size_t kPairValues = 65536;
using PairTable = std::array<std::int64_t, kPairValues>;

// Every thread's pair table, in 32-bit counters (256 KiB each, made and
// cleared by the thread that first counts with it), folded into one
// 64-bit table before any of them could overflow.
class PairTallies {
 public:
  explicit PairTallies(int threads);
  ~PairTallies();

  // On thread `thread`: the pairs within bytes[0, length), and the pair
  // (before, bytes[0]) of the piece this one follows in its run.
  void piece(int thread, const unsigned char* bytes, std::size_t length, std::optional<unsigned char> before);
  // On the thread that puts runs together in order: the pair where one
  // ends and the next begins.
  void join(unsigned char last, unsigned char first);
  // Once no thread counts any more: every pair, added to `pairs`.
  void addTo(PairTable& pairs) const;
  // And the first byte of every pair, added to counts[value]: every byte
  // but the input's last.
  void addFirstBytes(std::int64_t counts[256]) const;
  // On thread `thread`, between its pieces: the first byte of every pair
  // it has counted, added to counts[value].
  void addThreadFirstBytes(int thread, std::int64_t counts[256]) const;

 private:
  struct alignas(64) ThreadPairs {
    std::unique_ptr<std::uint32_t[]> counts;
    std::uint64_t bytesSinceFold = 0;
    std::int64_t foldedFirstBytes[256] = {};  // of the pairs its folds took
  };
  void fold(ThreadPairs& own);

  std::vector<ThreadPairs> threads_;
  std::mutex foldLock_;
  std::unique_ptr<PairTable> folded_;  // what threads' tables held before they could overflow
  std::vector<std::uint16_t> joins_;   // a few bytes a run
};

}  // namespace count
