// The copy limit of the whole process: the file read as the counting
// engine reads it, with the engine's number of threads for its size on
// this host's usable processors, each taking the next run from one
// counter and reading it in positional reads into a page-aligned buffer
// of its own, and nothing counted; or, with --four-tables, each piece
// counted by the four-table reference loop as it arrives, the counts
// added up at the end: what the best known loop makes of the same reads.
// Usage: pread_only [--four-tables] FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/four_tables.h"
#include "count/engine.h"
#include "platform/host.h"

namespace {

struct alignas(4096) Buffer {
  unsigned char bytes[count::kReadBytes];
};

struct Pass {
  Pass(int fd, std::int64_t size, bool count) : fd(fd), size(size), count(count) {}
  int fd;
  std::int64_t size;
  bool count;
  std::atomic<std::int64_t> nextRun{0};
  std::mutex countsHeld;
  std::int64_t counts[256] = {};
};

// Reads runs until none is left, counting them if asked; false when a
// read failed.
bool readRuns(Pass& pass) {
  const auto buffer = std::make_unique<Buffer>();
  std::int64_t counts[256] = {};
  const auto run = static_cast<std::int64_t>(count::kRunBytes);
  for (std::int64_t offset = pass.nextRun++ * run; offset < pass.size; offset = pass.nextRun++ * run) {
    for (std::int64_t at = offset; at < std::min(pass.size, offset + run); at += count::kReadBytes) {
      const ssize_t got = pread(pass.fd, buffer->bytes, count::kReadBytes, at);
      if (got < 0) return false;
      if (pass.count) bench::countWithFourTables(buffer->bytes, static_cast<std::size_t>(got), counts);
    }
  }
  const std::lock_guard<std::mutex> lock(pass.countsHeld);
  for (int value = 0; value < 256; ++value) pass.counts[value] += counts[value];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool count = argc == 3 && std::string_view(argv[1]) == "--four-tables";
  if (argc != 2 && !count) return 2;
  const int fd = open(argv[argc - 1], O_RDONLY);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) return 1;
  const int threads = count::workersFor(platform::host::usableProcessorCount(), status.st_size) + 1;
  Pass pass(fd, status.st_size, count);
  std::atomic<bool> failed{false};
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) {
    workers.emplace_back([&] { failed = !readRuns(pass) || failed; });
  }
  failed = !readRuns(pass) || failed;
  for (std::thread& worker : workers) worker.join();
  std::int64_t total = 0;
  for (const std::int64_t n : pass.counts) total += n;
  std::printf("%d threads", threads);
  if (count) std::printf(", %lld bytes counted", static_cast<long long>(total));
  std::printf("\n");
  return failed ? 1 : 0;
}
