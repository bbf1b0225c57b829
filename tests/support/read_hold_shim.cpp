// Preloaded into the program under test: no read of a regular file gets
// at byte TALLOX_HOLD_AT or beyond until the test says go, so a signal or
// a file change lands at a known point of the count. The first read held
// says so on the FIFO TALLOX_HOLD_DIR/held; a byte on, or the end of,
// TALLOX_HOLD_DIR/go lets every held read go on.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

ssize_t realRead(int fd, void* buffer, size_t bytes) {
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  return real(fd, buffer, bytes);
}

long long holdAt() {
  static const long long at = [] {
    const char* value = std::getenv("TALLOX_HOLD_AT");
    return value == nullptr ? -1 : std::atoll(value);
  }();
  return at;
}

pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t goneOn = PTHREAD_COND_INITIALIZER;
bool holding = false;
bool released = false;

// Opens TALLOX_HOLD_DIR/name.
int openFifo(const char* name, int flags) {
  const char* dir = std::getenv("TALLOX_HOLD_DIR");
  char path[4096];
  std::snprintf(path, sizeof path, "%s/%s", dir == nullptr ? "." : dir, name);
  return open(path, flags);
}

void tell(int fifo, char event) {
  while (fifo >= 0 && write(fifo, &event, 1) < 0 && errno == EINTR) {
  }
}

// Says "held" ('h') and waits for the word to go on. A signal handled
// meanwhile is told too ('i'), once its handler has run; only the test's
// word ends the wait.
void announceAndWait() {
  // "go" is open before "held" is said, so the word cannot come too early.
  const int go = openFifo("go", O_RDONLY);
  const int held = openFifo("held", O_WRONLY);
  tell(held, 'h');
  char word;
  while (go >= 0 && realRead(go, &word, 1) < 0 && errno == EINTR) tell(held, 'i');
  if (go >= 0) close(go);
  if (held >= 0) close(held);
}

// Returns once bytes [offset, offset + bytes) of `fd` may be read.
void holdIfPast(int fd, off_t offset, size_t bytes) {
  const long long at = holdAt();
  if (at < 0 || offset + static_cast<long long>(bytes) <= at) return;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  const int saved = errno;
  pthread_mutex_lock(&lock);
  if (!released && !holding) {
    holding = true;
    pthread_mutex_unlock(&lock);
    announceAndWait();
    pthread_mutex_lock(&lock);
    released = true;
    pthread_cond_broadcast(&goneOn);
  }
  while (!released) pthread_cond_wait(&goneOn, &lock);
  pthread_mutex_unlock(&lock);
  errno = saved;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t bytes) {
  holdIfPast(fd, lseek(fd, 0, SEEK_CUR), bytes);
  return realRead(fd, buffer, bytes);
}

ssize_t pread(int fd, void* buffer, size_t bytes, off_t offset) {
  static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  holdIfPast(fd, offset, bytes);
  return real(fd, buffer, bytes, offset);
}

ssize_t pread64(int fd, void* buffer, size_t bytes, off_t offset) { return pread(fd, buffer, bytes, offset); }

}  // extern "C"
