// The progress line of a long count: one line on standard error, when
// that is a terminal and the job is large, with the bytes done, the
// percentage, the rate and the time left; redrawn in place at most ten
// times a second, from the counting's own in-order callback (no thread or
// timer of its own), and erased at the end, on a failure and when a
// signal ends the process, so the terminal is always left clean.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace script {

// Smaller jobs are over before a line would be worth reading: 256 MiB
// take a fraction of a second from the page cache.
constexpr std::int64_t kProgressFromBytes = std::int64_t{256} << 20;
constexpr std::int64_t kRedrawMs = 100;
constexpr std::int64_t kUnknownTotal = -1;  // a stream: no percentage, no time left

// What the line is drawn with: the host's terminal, or a test's.
struct ProgressTerminal {
  std::function<std::int64_t()> nowMs;             // a clock that never goes back
  std::function<int()> columns;                    // the terminal's width
  std::function<void(std::string_view)> write;     // bytes to standard error
  std::function<void(std::string_view)> onEnding;  // what erases the line should a signal end the process
};

// Standard error and the steady clock, from the host.
ProgressTerminal hostTerminal();

// "312.5 MiB of 1 GiB  30%  1.2 GiB/s  0:02 left"; without a total,
// "312.5 MiB  1.2 GiB/s"; the rate and time left only once time has
// passed.
std::string progressText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

class ProgressLine {
 public:
  // `shown` false: never a line (standard error is no terminal, or
  // progress was turned off). Otherwise one appears when `total` is at
  // least kProgressFromBytes, or for an unknown total once that many are
  // done. The clock starts now.
  ProgressLine(std::int64_t total, bool shown, ProgressTerminal terminal);
  // The host's terminal, shown only when standard error is a terminal
  // and `allowed`.
  static ProgressLine onStandardError(std::int64_t total, bool allowed);
  ~ProgressLine() { end(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` bytes of the job are done: the line is drawn at the first
  // call, then again once kRedrawMs have passed since it last was.
  void update(std::int64_t done);
  // Erases the line, if one is shown; before anything else is written to
  // the terminal.
  void end();

 private:
  std::int64_t total_;
  bool shown_;
  ProgressTerminal terminal_;
  std::int64_t startMs_ = 0;
  std::int64_t lastDrawMs_ = 0;
  int width_ = 0;  // columns the line covers; 0 while none is shown
};

// Erases the progress line on show, if one is: before anything else goes
// to the terminal, such as a message on standard error.
void eraseProgressLine();

}  // namespace script
