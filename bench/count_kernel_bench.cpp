// The counting kernel in memory on one thread, beside the eight-table
// reference loop, the four-table one and the plain loop, and with each
// byte-table loop in turn: 256 MiB of each kind of data
// (random, text, 95 % one value, all zeros), each contender counting the
// whole of it in turn, round after round, so that a change in the
// machine's load hits all of them alike. Each figure is a median over the
// rounds: of GB/s, and of each round's ratios to the eight-table reference
// and to the four-table one.
// Usage: count_kernel_bench [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/eight_tables.h"
#include "bench/four_tables.h"
#include "count/kernel.h"
#include "count/paths.h"

namespace {

constexpr std::size_t kBytes = std::size_t{256} << 20;

using Buffer = std::vector<unsigned char>;
using Counter = std::function<void(const Buffer&)>;

struct Kind {
  const char* name;
  Buffer bytes;
};

Buffer bytesOf(const std::string& kind) {
  Buffer bytes(kBytes);
  std::mt19937_64 random(42);
  if (kind == "random") {
    for (std::size_t i = 0; i < kBytes; i += 8) {
      const std::uint64_t word = random();
      std::memcpy(&bytes[i], &word, sizeof word);
    }
  } else if (kind == "text") {
    const std::string text = "It was the best of times, it was the worst of times, it was the age of wisdom.\n";
    for (std::size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<unsigned char>(text[i % text.size()]);
  } else if (kind == "skewed") {
    for (unsigned char& byte : bytes) byte = random() % 100 < 5 ? static_cast<unsigned char>(random()) : 'e';
  }
  return bytes;
}

struct Contender {
  std::string name;
  Counter count;
};

Contender kernelOn(const std::string& name, const count::CountPath& path) {
  return {name, [path](const Buffer& bytes) {
            static const auto tables = std::make_unique<count::CountTables>();
            std::int64_t counts[256] = {};
            count::addByteCountsWith(path, *tables, bytes.data(), bytes.size());
            count::takeByteCounts(*tables, counts);
            if (counts[0] < 0) std::abort();
          }};
}

struct NamedLoop {
  const char* name;
  count::ByteLoop loop;
};

std::vector<NamedLoop> byteLoops() {
  std::vector<NamedLoop> loops = {{"8x64", {count::countBytesEightTables, 8, nullptr}}};
#if TALLOX_COUNT_PATH_AVX2
  if (__builtin_cpu_supports("avx2")) {
    loops.push_back({"4x256", {count::countBytesFourTablesAvx2, 4, nullptr}});
    loops.push_back({"4x256+pairs3/4", {count::countBytesFourTablesAvx2, 4, count::countBytesThreeInFourByPairsAvx2}});
    loops.push_back({"4x256+pairs5/8", {count::countBytesFourTablesAvx2, 4, count::countBytesFiveInEightByPairsAvx2}});
  }
#endif
  return loops;
}

constexpr std::size_t kFourTables = 1;  // the contender the second ratio is to

// The eight-table reference first, the four-table one second.
std::vector<Contender> contenders() {
  std::vector<Contender> all;
  all.push_back({"reference", [](const Buffer& bytes) {
                   std::int64_t counts[256] = {};
                   bench::countWithEightTables(bytes.data(), bytes.size(), counts);
                   if (counts[0] < 0) std::abort();  // keeps the counts alive
                 }});
  all.push_back({"four-tables", [](const Buffer& bytes) {
                   std::int64_t counts[256] = {};
                   bench::countWithFourTables(bytes.data(), bytes.size(), counts);
                   if (counts[0] < 0) std::abort();
                 }});
  for (const count::CountPath& path : count::countPaths()) {
    if (path.runsHere) all.push_back(kernelOn(std::string("kernel-") + path.name, path));
  }
  // The chosen path with each byte-table loop this CPU runs, to show that
  // the one chosen for it is the fastest.
  const count::CountPath& chosen = count::chosenPath();
  for (const NamedLoop& loop : byteLoops()) {
    count::CountPath with = chosen;
    with.byteLoop = loop.loop;
    all.push_back(kernelOn(std::string(chosen.name) + "-" + loop.name, with));
  }
  all.push_back({"plain", [](const Buffer& bytes) {
                   std::int64_t counts[256] = {};
                   count::addByteCountsPlain(bytes.data(), bytes.size(), counts);
                   if (counts[0] < 0) std::abort();
                 }});
  return all;
}

// Processor seconds, so that time the thread spent preempted does not count.
double secondsOf(const Counter& count, const Buffer& bytes) {
  const std::clock_t start = std::clock();
  count(bytes);
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::vector<Contender> all = contenders();
  std::printf("In memory, one thread, 256 MiB of each kind; count kernel: %s; median of %d rounds\n",
              count::countKernelName(), rounds);
  std::printf("%-8s", "");
  for (const Contender& c : all) std::printf(" %29s", (c.name + " GB/s  x ref x four").c_str());
  std::printf("\n");
  for (const char* name : {"random", "text", "skewed", "zeros"}) {
    const Buffer bytes = bytesOf(name);
    std::vector<std::vector<double>> seconds(all.size());
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t c = 0; c < all.size(); ++c) seconds[c].push_back(secondsOf(all[c].count, bytes));
    }
    std::printf("%-8s", name);
    for (std::size_t c = 0; c < all.size(); ++c) {
      std::vector<double> rates, ratios, toFour;
      for (int round = 0; round < rounds; ++round) {
        rates.push_back(kBytes / seconds[c][round] / 1e9);
        ratios.push_back(seconds[0][round] / seconds[c][round]);
        toFour.push_back(seconds[kFourTables][round] / seconds[c][round]);
      }
      std::printf(" %15.2f %5.2fx %5.2fx", median(rates), median(ratios), median(toFour));
    }
    std::printf("\n");
  }
  return 0;
}
