// The loop a user would write instead: 16384-byte reads, ++count[byte].
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

// Tallies the file named by the single argument and prints the sum of its 256 counters, which
// equals the number of bytes read, so the counting loop has a visible result.
int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  static unsigned char buffer[16384];
  std::int64_t count[256] = {};
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) ++count[buffer[i]];
  }
  std::int64_t total = 0;
  for (std::int64_t c : count) total += c;
  std::printf("%lld\n", static_cast<long long>(total));
  return 0;
}
