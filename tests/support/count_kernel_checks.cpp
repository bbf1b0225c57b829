// Checks that every packing path of the count kernel must pass.
#include "tests/support/count_kernel_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "count/kernel.h"

namespace count_kernel_checks {
namespace {

constexpr char kText[] =
    "It was a bright cold day in April, and the clocks were striking thirteen. Nobody, of course, "
    "would ever know; the files were counted once (byte by byte) and put away.\n";

// Draws again until the byte differs. On average one draw in 256 is thrown away.
unsigned char randomOtherThan(unsigned char value, std::mt19937& random) {
  for (;;) {
    const auto byte = static_cast<unsigned char>(random());
    if (byte != value) return byte;
  }
}

void expectPacked(count::PackOthers packOthers, const std::vector<unsigned char>& bytes, unsigned char value,
                  const std::string& what) {
  std::vector<unsigned char> expected;
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(expected),
               [value](unsigned char byte) { return byte != value; });
  std::vector<unsigned char> out(bytes.size() + 64);  // exactly the room the contract grants
  const std::size_t packed = packOthers(bytes.data(), bytes.size(), value, out.data());
  // A wrong size ends only this call, so the callers' loops go on to their next case. The
  // comparison below covers just the expected bytes, not what lies behind them in the buffer.
  ASSERT_EQ(packed, expected.size()) << what;
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << what;
}

// Every block of bytes[0, length) as the kernel cuts it, judged neither
// dominated nor of few values.
void expectJudgedRandom(const unsigned char* bytes, std::size_t length, const char* what) {
  // A tail under 64 bytes is not judged. With blocks of 16384 and a length of 16400, the block at
  // 0 is judged and the 16 bytes left over are skipped.
  for (std::size_t start = 0; start + 64 <= length; start += count::kKernelBlockBytes) {
    const count::BlockGuess guess =
        count::guessBlock(bytes + start, std::min(length - start, count::kKernelBlockBytes));
    EXPECT_EQ(guess.dominant, -1) << what << ", block at " << start << " of " << length;
    EXPECT_FALSE(guess.fewValues) << what << ", block at " << start << " of " << length;
  }
}

}  // namespace

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::random: return "random";
    case Kind::randomRuns: return "random with runs";
    case Kind::text: return "text";
    case Kind::skewed: return "skewed";
    case Kind::zeros: return "zeros";
    case Kind::quarter: return "quarter";
    case Kind::zeroHead: return "zero head";
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so
  // compilers that check for it can warn when a new kind lacks a name.
  return "?";
}

std::vector<unsigned char> bytesOf(Kind kind, std::size_t length) {
  std::vector<unsigned char> bytes(length);
  // The seed depends only on the length and the kind, so the same call gives the same bytes again
  // and a failure can be repeated.
  std::mt19937 random(static_cast<unsigned>(length) * 5 + static_cast<unsigned>(kind));
  for (std::size_t i = 0; i < length; ++i) {
    switch (kind) {
      case Kind::random:
      case Kind::randomRuns: bytes[i] = static_cast<unsigned char>(random()); break;
      // The length without the terminating zero, so that no zero byte gets into the text when it
      // repeats.
      case Kind::text: bytes[i] = static_cast<unsigned char>(kText[i % (sizeof kText - 1)]); break;
      case Kind::skewed: bytes[i] = random() % 100 < 95 ? ' ' : static_cast<unsigned char>(random()); break;
      case Kind::zeros: bytes[i] = 0; break;
      case Kind::quarter: bytes[i] = i % 4 == 0 ? 'x' : randomOtherThan('x', random); break;
      // Up to a length of 512 this kind is the same as zeros.
      case Kind::zeroHead: bytes[i] = i < 512 ? 0 : static_cast<unsigned char>(random()); break;
    }
  }
  if (kind == Kind::random || kind == Kind::randomRuns) {
    std::vector<unsigned char> values(256);
    std::iota(values.begin(), values.end(), 0);
    // The first 128 of 256 shuffled values are all different. The callers start up to 63 bytes in,
    // and even then the first 64 bytes, at offsets 63 to 126, lie within these 128. The minimum
    // keeps a short last block inside the vector.
    for (std::size_t start = 0; start < length; start += count::kKernelBlockBytes) {
      std::shuffle(values.begin(), values.end(), random);
      std::copy_n(values.begin(), std::min<std::size_t>(128, length - start),
                  bytes.begin() + static_cast<std::ptrdiff_t>(start));
    }
  }
  if (kind == Kind::randomRuns) {
    // Starts are at least 64 apart and runs at most 40 long, so runs never overlap.
    for (std::size_t start = 0; start < length; start += 64 + random() % 200) {
      // No run starts among the 128 different values. The loop still steps on after the continue,
      // so it can't hang here.
      if (start % count::kKernelBlockBytes < 128) continue;
      const auto value = static_cast<unsigned char>(random());
      // The remainder is 0 to 38, which makes the run 2 to 40 long, cut at the end of the vector.
      const std::size_t end = std::min(length, start + 2 + random() % 39);
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(end),
                value);
    }
  }
  return bytes;
}

void expectPacksTheOtherBytes(count::PackOthers packOthers) {
  constexpr unsigned char kValue = 0x5A;
  std::mt19937 random(17);
  for (const int units : {1, 3}) {
    for (int start = 0; start < 64; ++start) {
      for (int end = 0; end < 64; ++end) {
        // One step before the run, `units` steps that it can cover and one step after it. With one
        // unit, start 63 and end 0 give the single byte 127, while start 0 and end 63 give bytes
        // 64 to 190 of 192. The run is therefore never empty and never reaches the last byte.
        std::vector<unsigned char> bytes(64 * (units + 2));
        // The filler avoids the value, so the run is the only place where bytes must be dropped.
        for (unsigned char& byte : bytes) byte = randomOtherThan(kValue, random);
        std::fill(bytes.begin() + 64 + start, bytes.begin() + 64 * (units + 1) + end, kValue);
        expectPacked(packOthers, bytes, kValue,
                     "run over " + std::to_string(units) + " steps from " + std::to_string(start) + " to " +
                         std::to_string(end));
      }
    }
  }
  for (const Kind kind : kKinds) {
    for (const std::size_t length : {0u, 64u, 4096u, 16384u}) {
      const auto bytes = bytesOf(kind, length);
      // Taking the first byte as the value means at least one byte is dropped, and for zeros all
      // of them. An empty vector has no first byte to read, hence the 0.
      expectPacked(packOthers, bytes, length > 0 ? bytes[0] : 0, nameOf(kind) + (" " + std::to_string(length)));
    }
  }
}

void expectCountsOfThePlainLoop(const count::CountPath& path) {
  std::vector<std::size_t> lengths = {0, 1, 63, 255, 256, 4095, 40000};
  for (std::size_t step = 0; step <= 32; ++step) {
    lengths.push_back(64 + step);
    lengths.push_back(count::kKernelBlockBytes - 16 + step);
  }
  // One set of tables serves all the rounds, so each round also relies on takeByteCounts leaving
  // nothing behind for the next.
  const auto tables = std::make_unique<count::CountTables>();
  for (const Kind kind : kKinds) {
    for (const std::size_t length : lengths) {
      for (const std::size_t alignment : {0u, 1u, 8u, 33u, 63u}) {
        // The alignment is an offset from the start of the vector, not from a 64-byte address. The
        // counted bytes end exactly where the vector ends.
        const auto source = bytesOf(kind, alignment + length);
        const unsigned char* bytes = source.data() + alignment;
        if (kind == Kind::random || kind == Kind::randomRuns) expectJudgedRandom(bytes, length, nameOf(kind));
        for (const std::uint64_t before : {std::uint64_t{0}, count::kMixedPairsPayBytes}) {
          std::int64_t counted[256] = {};
          std::int64_t plain[256] = {};
          tables->bytesSinceFold = before;  // as after that many bytes of an input
          count::addByteCountsWith(path, *tables, bytes, length);
          count::takeByteCounts(*tables, counted);
          count::addByteCountsPlain(bytes, length, plain);
          EXPECT_TRUE(std::equal(counted, counted + 256, plain))
              << path.name << ", " << nameOf(kind) << ", " << length << " bytes at alignment " << alignment << " after "
              << before << " bytes";
        }
      }
    }
  }
}

void expectCountsWholeSteps(const count::ByteLoop& loop, std::size_t step) {
  // Enough for the longest case, 200 bytes from offset 31.
  const auto bytes = bytesOf(Kind::random, 200 + 63);
  std::vector<std::uint32_t> pairs(65536);
  for (const bool withPairs : {false, true}) {
    // A byte loop may come without a variant that uses pairs, which is then a null pointer.
    if (withPairs && loop.withPairs == nullptr) continue;
    for (const std::size_t alignment : {0u, 1u, 31u}) {
      for (std::size_t length = 0; length <= 200; ++length) {
        const unsigned char* from = bytes.data() + alignment;
        count::ByteTables tables = {};
        // The pair table is reused between lengths, so it must be cleared. It also stays all zero
        // when the loop without pairs runs, and then adds nothing to the sums below.
        std::fill(pairs.begin(), pairs.end(), 0u);
        const std::size_t counted =
            withPairs ? loop.withPairs(tables, pairs.data(), from, length) : loop.countBytes(tables, from, length);
        const std::string where = std::to_string(length) + " bytes at alignment " + std::to_string(alignment) +
                                  (withPairs ? ", partly by pairs" : "");
        // Integer division rounds down to whole steps: for a step of 32, a length of 100 must give
        // 96. The expected counts below are taken over `counted` bytes, so a wrong number stops
        // the whole check here.
        ASSERT_EQ(counted, length / step * step) << where;
        std::int64_t expected[256] = {};
        count::addByteCountsPlain(from, counted, expected);
        std::int64_t inTables[256] = {};
        for (int table = 0; table < count::kByteTableCount; ++table) {
          for (int value = 0; value < 256; ++value) {
            inTables[value] += tables[table][value];
            // Tables beyond those the loop says it fills must stay untouched.
            if (table >= loop.tables) {
              EXPECT_EQ(tables[table][value], 0u) << where << ": table " << table;
            }
          }
        }
        // Each index holds two neighbouring bytes, one in each half. A count of 3 at 0x4142 adds 3
        // to 0x42 and 3 to 0x41, and at 0x4141 it adds 6 to 0x41. Both halves go to the same sums,
        // so it doesn't matter which byte came first.
        for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
          inTables[pair & 0xFF] += pairs[pair];
          inTables[pair >> 8] += pairs[pair];
        }
        EXPECT_TRUE(std::equal(inTables, inTables + 256, expected)) << where;
      }
    }
  }
}

// The scalar functions fill the places that these checks don't exercise. The name "checked" is
// what the failure messages show for the path.
count::CountPath pathWith(count::PackOthers packOthers, const count::ByteLoop& byteLoop) {
  return {"checked",
          packOthers,
          byteLoop,
          count::neighbourProductsScalar,
          count::monteCarloHitsScalar,
          count::joinedOnesScalar,
          true};
}

}  // namespace count_kernel_checks
