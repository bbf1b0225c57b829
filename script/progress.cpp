// The progress line: its text, its pacing and its erasing.
#include "script/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/host.h"
#include "script/units.h"

namespace script {
namespace {

// 75 -> "1:15", 3725 -> "1:02:05".
std::string clockTime(std::int64_t seconds) {
  char text[32];
  // 3725 seconds take this branch: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5, so
  // "1:02:05".
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

// The line on show, which a message erases first.
ProgressLine* shownLine = nullptr;

// The final return leaves the cursor in the first column, so whatever is written next starts on a
// blank line.
std::string erasing(int width) { return "\r" + std::string(static_cast<std::size_t>(width), ' ') + "\r"; }

}  // namespace

ProgressTerminal hostTerminal() {
  return ProgressTerminal{
      platform::host::steadyMilliseconds,
      platform::host::standardErrorColumns,
      [](std::string_view bytes) { platform::host::writeStandardError(bytes); },
      platform::host::setStandardErrorOnEnding,
  };
}

std::string progressText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
  std::string text = binarySize(static_cast<double>(done), 1);
  if (total > 0) {
    text += " of " + binarySize(static_cast<double>(total), 1);
    // Integer division rounds down, so 100% appears only once all bytes are done; the cap holds it
    // there should more than `total` arrive.
    text += "  " + std::to_string(std::min<std::int64_t>(100, done * 100 / total)) + "%";
  }
  // Both are divisors further on: the elapsed time for the rate, and the rate, zero when nothing
  // is done, for the time left.
  if (elapsedMs <= 0 || done <= 0) return text;
  const double bytesPerSecond = static_cast<double>(done) * 1000 / static_cast<double>(elapsedMs);
  text += "  " + binarySize(bytesPerSecond, 1) + "/s";
  if (total > 0 && done < total) {
    // Rounded up, so that unfinished work never shows 0:00: 768 MiB left at 512 MiB/s is 1.5 s,
    // shown as 0:02.
    const auto secondsLeft = static_cast<std::int64_t>(std::ceil(static_cast<double>(total - done) / bytesPerSecond));
    text += "  " + clockTime(secondsLeft) + " left";
  }
  return text;
}

ProgressLine::ProgressLine(std::int64_t total, bool shown, ProgressTerminal terminal)
    : total_(total),
      shown_(shown && (total == kUnknownTotal || total >= kProgressFromBytes)),
      terminal_(std::move(terminal)) {
  if (shown_) startMs_ = terminal_.nowMs();
}

ProgressLine ProgressLine::onStandardError(std::int64_t total, bool allowed) {
  // Built directly in the caller's storage, as the class cannot be copied; shownLine may therefore
  // keep its address.
  return ProgressLine(total, allowed && platform::host::standardErrorIsTerminal(), hostTerminal());
}

void ProgressLine::update(std::int64_t done) {
  if (!shown_ || (total_ == kUnknownTotal && done < kProgressFromBytes)) return;
  const std::int64_t now = terminal_.nowMs();
  // A width of 0 means nothing is on show, so the first draw does not wait for the interval.
  if (width_ > 0 && now - lastDrawMs_ < kRedrawMs) return;
  lastDrawMs_ = now;
  std::string text = progressText(done, total_, now - startMs_);
  // Never into the last column, where a terminal would wrap the line.
  text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(1, terminal_.columns() - 1))));
  const int width = static_cast<int>(text.size());
  std::string line = "\r" + text;
  // Blanks cover the tail of a longer earlier text: after 50 columns, a text of 46 gets 4 spaces.
  // width_ stays at the widest text drawn.
  if (width < width_) line.append(static_cast<std::size_t>(width_ - width), ' ');
  if (width > width_) {
    width_ = width;
    // Registered before the wider text is written, so a signal between the two steps still erases
    // all of it.
    terminal_.onEnding(erasing(width_));
  }
  terminal_.write(line);
  shownLine = this;
}

void ProgressLine::end() {
  // The destructor comes through here too, so eraseProgressLine is not left with a pointer to a
  // line that is gone.
  if (shownLine == this) shownLine = nullptr;
  if (width_ == 0) return;
  terminal_.write(erasing(width_));
  terminal_.onEnding("");
  width_ = 0;
}

void eraseProgressLine() {
  if (shownLine != nullptr) shownLine->end();
}

}  // namespace script
