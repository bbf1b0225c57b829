// Bytes per second of the counting kernel and of the plain loop, on
// random and on text blocks of the counting pass's block size.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "app/count_kernel.h"

namespace {

std::vector<unsigned char> randomBlock() {
  std::vector<unsigned char> block(16384);
  std::mt19937 random(42);
  for (unsigned char& byte : block) byte = static_cast<unsigned char>(random());
  return block;
}

std::vector<unsigned char> textBlock() {
  const std::string text = "It was the best of times, it was the worst of times, it was the age of wisdom.\n";
  std::vector<unsigned char> block(16384);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(text[i % text.size()]);
  return block;
}

void kernel(benchmark::State& state, const std::vector<unsigned char>& block) {
  std::int64_t counts[256] = {};
  const auto tables = std::make_unique<app::CountTables>();
  for (auto _ : state) app::addByteCounts(*tables, block.data(), block.size());
  app::takeByteCounts(*tables, counts);
  benchmark::DoNotOptimize(counts);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(block.size()));
}

void plain(benchmark::State& state, const std::vector<unsigned char>& block) {
  std::int64_t counts[256] = {};
  for (auto _ : state) {
    app::addByteCountsPlain(block.data(), block.size(), counts);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(block.size()));
}

BENCHMARK_CAPTURE(kernel, random, randomBlock());
BENCHMARK_CAPTURE(kernel, text, textBlock());
BENCHMARK_CAPTURE(plain, random, randomBlock());
BENCHMARK_CAPTURE(plain, text, textBlock());

}  // namespace

BENCHMARK_MAIN();
