// Preloaded into the program under test: reads of a regular file fail
// with the error TALLOX_FAIL_ERRNO names once they reach the offset
// TALLOX_FAIL_AFTER, as a failing disk or a starved kernel would.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

long long settingOf(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? -1 : std::atoll(value);
}

// The error to fail with when a read of `fd` would start at `offset`, or 0.
int failureFor(int fd, off_t offset) {
  static const long long error = settingOf("TALLOX_FAIL_ERRNO");
  static const long long after = settingOf("TALLOX_FAIL_AFTER");
  struct stat status {};
  if (error <= 0 || after < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return offset >= after ? static_cast<int>(error) : 0;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t bytes) {
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  if (const int error = failureFor(fd, lseek(fd, 0, SEEK_CUR))) {
    errno = error;
    return -1;
  }
  return real(fd, buffer, bytes);
}

ssize_t pread(int fd, void* buffer, size_t bytes, off_t offset) {
  static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (const int error = failureFor(fd, offset)) {
    errno = error;
    return -1;
  }
  return real(fd, buffer, bytes, offset);
}

ssize_t pread64(int fd, void* buffer, size_t bytes, off_t offset) { return pread(fd, buffer, bytes, offset); }

}  // extern "C"
