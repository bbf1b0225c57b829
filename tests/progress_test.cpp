// The progress line on a terminal of the test's own: its text, its
// pacing by a clock the test moves, its cut to the width and its erasing.
#include "script/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using script::kProgressFromBytes;
using script::kUnknownTotal;
using script::ProgressLine;
using script::progressText;

namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// Records what the line writes; the clock is the test's.
struct FakeTerminal {
  std::int64_t now = 1000;
  int width = 80;
  std::vector<std::string> writes;
  std::string onEnding;

  script::ProgressTerminal terminal() {
    return script::ProgressTerminal{
        [this] { return now; },
        [this] { return width; },
        [this](std::string_view bytes) { writes.emplace_back(bytes); },
        [this](std::string_view bytes) { onEnding = bytes; },
    };
  }
};

std::string erasing(std::size_t width) { return "\r" + std::string(width, ' ') + "\r"; }

}  // namespace

TEST(ProgressText, TellsDonePercentRateAndTimeLeft) {
  struct Case {
    std::int64_t done, total, elapsedMs;
    std::string text;
  };
  const Case cases[] = {
      {0, kGiB, 0, "0 bytes of 1 GiB  0%"},
      {512 * kMiB, kGiB, 1000, "512 MiB of 1 GiB  50%  512 MiB/s  0:01 left"},
      {300 * kMiB, 1200 * kMiB, 2000, "300 MiB of 1.2 GiB  25%  150 MiB/s  0:06 left"},
      {kGiB - 1, kGiB, 4000, "1024 MiB of 1 GiB  99%  256 MiB/s  0:01 left"},  // never 100% before the end
      {kGiB, kGiB, 500, "1 GiB of 1 GiB  100%  2 GiB/s"},
      {kGiB, 1024 * kGiB, 1000, "1 GiB of 1 TiB  0%  1 GiB/s  17:03 left"},
      {kGiB, 10 * 1024 * kGiB, 1000, "1 GiB of 10 TiB  0%  1 GiB/s  2:50:39 left"},
      {300 * kMiB, kUnknownTotal, 2000, "300 MiB  150 MiB/s"},
      {300 * kMiB, kUnknownTotal, 0, "300 MiB"},
      {1536, kUnknownTotal, 1000, "1.5 KiB  1.5 KiB/s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressText(c.done, c.total, c.elapsedMs), c.text) << c.done << " of " << c.total;
  }
}

TEST(ProgressLine, AppearsOnlyForLargeJobsOnATerminal) {
  struct Case {
    std::int64_t total;
    bool shown;
    std::int64_t done;
    bool drawn;
  };
  const Case cases[] = {
      {kProgressFromBytes, true, kMiB, true},
      {kProgressFromBytes - 1, true, kMiB, false},
      {16 * kGiB, false, kMiB, false},  // no terminal, or --no-progress
      {kUnknownTotal, true, kProgressFromBytes - 1, false},
      {kUnknownTotal, true, kProgressFromBytes, true},
      {kUnknownTotal, false, kGiB, false},
  };
  for (const Case& c : cases) {
    FakeTerminal fake;
    {
      ProgressLine line(c.total, c.shown, fake.terminal());
      line.update(c.done);
    }
    EXPECT_EQ(!fake.writes.empty(), c.drawn) << c.total << " shown " << c.shown << " done " << c.done;
  }
}

TEST(ProgressLine, IsRedrawnAtMostTenTimesASecond) {
  FakeTerminal fake;
  ProgressLine line(kGiB, true, fake.terminal());
  const std::pair<std::int64_t, bool> steps[] = {
      {0, true},                                // the first update draws
      {50, false},  {99, false},  {100, true},  // 100 ms after the last draw
      {150, false}, {199, false}, {260, true}, {300, false}, {359, false}, {360, true},
  };
  std::size_t draws = 0;
  for (const auto& [elapsed, drawn] : steps) {
    fake.now = 1000 + elapsed;
    line.update(elapsed * kMiB);
    if (drawn) ++draws;
    EXPECT_EQ(fake.writes.size(), draws) << "at " << elapsed << " ms";
  }
  EXPECT_EQ(fake.writes[1], "\r100 MiB of 1 GiB  9%  1000 MiB/s  0:01 left");
}

TEST(ProgressLine, IsDrawnInPlaceAndErasedAtTheEnd) {
  FakeTerminal fake;
  {
    ProgressLine line(kGiB, true, fake.terminal());
    fake.now += 1000;
    line.update(100 * kMiB);  // "100 MiB of 1 GiB  9%  100 MiB/s  0:10 left"
    const std::size_t wide = fake.writes.back().size() - 1;
    EXPECT_EQ(fake.onEnding, erasing(wide));  // what a signal would write
    fake.now += 1000;
    line.update(kGiB);  // "1 GiB of 1 GiB  100%  512 MiB/s": shorter, padded over the old
    const std::string shorter = "1 GiB of 1 GiB  100%  512 MiB/s";
    EXPECT_EQ(fake.writes.back(), "\r" + shorter + std::string(wide - shorter.size(), ' '));
    EXPECT_EQ(fake.onEnding, erasing(wide));
    line.end();
    EXPECT_EQ(fake.writes.back(), erasing(wide));
    EXPECT_EQ(fake.onEnding, "");
    const std::size_t written = fake.writes.size();
    line.end();  // once erased, nothing more
    EXPECT_EQ(fake.writes.size(), written);
  }
  EXPECT_EQ(fake.writes.size(), 3u);  // leaving the scope, nothing is left to erase
}

TEST(ProgressLine, LeftOnAFailureIsErasedByItsEnd) {
  FakeTerminal fake;
  {
    ProgressLine line(kGiB, true, fake.terminal());
    line.update(kMiB);
  }
  ASSERT_EQ(fake.writes.size(), 2u);
  EXPECT_EQ(fake.writes[1], erasing(fake.writes[0].size() - 1));
}

TEST(ProgressLine, StaysOutOfTheLastColumnOfANarrowTerminal) {
  FakeTerminal fake;
  fake.width = 12;
  ProgressLine line(kGiB, true, fake.terminal());
  line.update(512 * kMiB);
  ASSERT_EQ(fake.writes.size(), 1u);
  EXPECT_EQ(fake.writes[0], "\r512 MiB of ");
  line.end();
  EXPECT_EQ(fake.writes[1], erasing(11));
}

// A message on standard error takes the line off the terminal first.
TEST(ProgressLine, IsErasedForAMessage) {
  FakeTerminal fake;
  ProgressLine line(kGiB, true, fake.terminal());
  script::eraseProgressLine();  // none shown yet: nothing to erase
  EXPECT_TRUE(fake.writes.empty());
  line.update(kMiB);
  script::eraseProgressLine();
  ASSERT_EQ(fake.writes.size(), 2u);
  EXPECT_EQ(fake.writes[1], erasing(fake.writes[0].size() - 1));
  script::eraseProgressLine();
  line.end();
  EXPECT_EQ(fake.writes.size(), 2u);
  line.update(2 * kMiB);  // the next run draws it again
  EXPECT_EQ(fake.writes.size(), 3u);
}
