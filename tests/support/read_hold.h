// The test's side of the read-hold shim (read_hold_shim.cpp): the program
// runs with the shim preloaded, reads of its file stop at a chosen byte,
// the test hears that they have stopped and says when they go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace testing_support {

class ReadHold {
 public:
  // Holds every read of a regular file that would reach byte `atByte`.
  explicit ReadHold(std::int64_t atByte);
  ~ReadHold();  // lets the reads go on, if they still wait
  ReadHold(const ReadHold&) = delete;
  ReadHold& operator=(const ReadHold&) = delete;

  // False where the shim cannot be preloaded: a sanitizer's build, whose
  // read interceptors must come first, or a program started by a launcher
  // (qemu, wine) that makes its reads itself.
  static bool possible();

  // `env` with the variables that preload the shim: a launcher.
  std::vector<std::string> launcher() const;
  // Readable once a read is held (for poll).
  int heldDescriptor() const { return held_; }
  // Until a read is held, for at most `seconds`: false when none was.
  bool waitUntilHeld(int seconds = 120) const { return waitFor('h', seconds); }
  // Until a signal has been handled while the read is held (its handler
  // has run), for at most `seconds`.
  bool waitUntilSignalHandled(int seconds = 120) const { return waitFor('i', seconds); }
  void release();

 private:
  bool waitFor(char event, int seconds) const;

  std::int64_t atByte_;
  TemporaryDirectory fifos_;
  int held_ = -1;
  int go_ = -1;
};

// A launcher that runs the program on one processor of this process's
// affinity set: the counting pass then reads its runs in file order on
// one thread, so a held read has every byte before it counted and shown.
std::vector<std::string> onOneProcessor();

}  // namespace testing_support
