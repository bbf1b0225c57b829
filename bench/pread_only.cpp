// The copy limit of the whole process: the file read as the counting
// engine reads it, with the engine's number of threads for its size on
// this host's usable processors, each taking the next run from one
// counter and reading it in positional reads into a page-aligned buffer
// of its own, and nothing counted.
// Usage: pread_only FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "count/engine.h"
#include "platform/host.h"

namespace {

struct alignas(4096) Buffer {
  unsigned char bytes[count::kReadBytes];
};

// Reads runs until none is left; false when a read failed.
bool readRuns(int fd, std::int64_t size, std::atomic<std::int64_t>& nextRun) {
  const auto buffer = std::make_unique<Buffer>();
  const auto run = static_cast<std::int64_t>(count::kRunBytes);
  for (std::int64_t offset = nextRun++ * run; offset < size; offset = nextRun++ * run) {
    for (std::int64_t at = offset; at < std::min(size, offset + run); at += count::kReadBytes) {
      if (pread(fd, buffer->bytes, count::kReadBytes, at) < 0) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) return 1;
  const int threads = count::workersFor(platform::host::usableProcessorCount(), status.st_size) + 1;
  std::atomic<std::int64_t> nextRun{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) {
    workers.emplace_back([&] { failed = !readRuns(fd, status.st_size, nextRun) || failed; });
  }
  failed = !readRuns(fd, status.st_size, nextRun) || failed;
  for (std::thread& worker : workers) worker.join();
  std::printf("%d threads\n", threads);
  return failed ? 1 : 0;
}
