// Bytes per second of each packing path of the counting kernel that this
// CPU runs, and of the plain loop, on blocks of the counting pass's size:
// random, text, 95 % one value and all zeros, side by side in one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "count/kernel.h"
#include "count/pack_paths.h"

namespace {

using Block = std::vector<unsigned char>;

Block randomBlock() {
  Block block(16384);
  std::mt19937 random(42);
  for (unsigned char& byte : block) byte = static_cast<unsigned char>(random());
  return block;
}

Block textBlock() {
  const std::string text = "It was the best of times, it was the worst of times, it was the age of wisdom.\n";
  Block block(16384);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(text[i % text.size()]);
  return block;
}

Block skewedBlock() {
  Block block(16384, ' ');
  std::mt19937 random(42);
  for (unsigned char& byte : block) {
    if (random() % 100 < 5) byte = static_cast<unsigned char>(random());
  }
  return block;
}

Block zeroBlock() { return Block(16384, 0); }

void kernel(benchmark::State& state, count::PackOthers packOthers, const Block& block) {
  std::int64_t counts[256] = {};
  const auto tables = std::make_unique<count::CountTables>();
  for (auto _ : state) count::addByteCountsWith(packOthers, *tables, block.data(), block.size());
  count::takeByteCounts(*tables, counts);
  benchmark::DoNotOptimize(counts);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(block.size()));
}

void plain(benchmark::State& state, const Block& block) {
  std::int64_t counts[256] = {};
  for (auto _ : state) {
    count::addByteCountsPlain(block.data(), block.size(), counts);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(block.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const struct {
    const char* name;
    Block block;
  } kinds[] = {{"random", randomBlock()}, {"text", textBlock()}, {"skewed", skewedBlock()}, {"zeros", zeroBlock()}};
  for (const auto& kind : kinds) {
    for (const count::CountPath& path : count::countPaths()) {
      if (!path.runsHere) continue;
      benchmark::RegisterBenchmark((std::string("kernel/") + kind.name + "/" + path.name).c_str(), kernel,
                                   path.packOthers, kind.block);
    }
    benchmark::RegisterBenchmark((std::string("plain/") + kind.name).c_str(), plain, kind.block);
  }
  benchmark::AddCustomContext("count kernel", count::countKernelName());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
