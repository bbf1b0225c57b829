// Many files counted at once: every result in the order listed and every
// count right, whichever thread counted it, small files and large ones
// (across the engine's threads) mixed, failures in their places, a sink
// that stops the count, and each result prepared for its own input, on one
// processor, two or all of them.
#include "script/parallel_counts.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

#include "tests/support/space_budget.h"
#include "tests/support/temporary_directory.h"

namespace {

using Counts = std::array<std::int64_t, 256>;

struct Heard {
  std::string name;
  bool counted;
  Counts counts;
  int exitCode;
  count::WideSum products;  // of neighbours, when asked for
};

std::vector<Heard> countAll(script::FileList& list, std::size_t stopAfter = SIZE_MAX,
                            const script::SourceRequest& asked = {}) {
  std::vector<Heard> heard;
  const script::CountsSink sink = [&](const script::InputCounts& input) {
    heard.push_back(
        {input.name, input.counted, input.result.counts, input.failure.exitCode, input.result.serial.products});
    return heard.size() < stopAfter;
  };
  EXPECT_EQ(script::countEachInOrder(list, asked, sink), stopAfter == SIZE_MAX);
  return heard;
}

// The sum of each byte times the next, the last times the first.
count::WideSum productsHere(const std::string& content) {
  count::WideSum sum = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    sum += static_cast<unsigned char>(content[i]) * static_cast<unsigned char>(content[(i + 1) % content.size()]);
  }
  return sum;
}

Counts countedHere(const std::string& content) {
  Counts counts{};
  for (const char c : content) ++counts[static_cast<unsigned char>(c)];
  return counts;
}

class ParallelCountsTest : public ::testing::Test {
 protected:
  // 240 files, small ones of many sizes and every 60th over 16 MiB; their
  // names in list order with their contents. Made once for all the cases.
  static void SetUpTestSuite() {
    dir = std::make_unique<testing_support::TemporaryDirectory>();
    std::mt19937 random(27);
    for (int i = 0; i < 240; ++i) {
      std::string content(random() % 100'000, '\0');
      for (char& c : content) c = static_cast<char>(random() % (i + 1));
      if (i % 60 == 30) {
        const std::string pattern = content;
        while (content.size() < std::size_t{17} << 20) content += pattern + char(i);
      }
      char name[32];
      std::snprintf(name, sizeof name, "f/%02d/%03d", i % 7, i);
      files.emplace_back(dir->file(name, content), content);
    }
    std::sort(files.begin(), files.end());
  }
  static void TearDownTestSuite() {
    files.clear();
    dir.reset();
  }
  static std::string path(const std::string& name) { return dir->path() + "/" + name; }
  static inline std::unique_ptr<testing_support::TemporaryDirectory> dir;
  static inline std::vector<std::pair<std::string, std::string>> files;
};

TEST_F(ParallelCountsTest, ATreeComesOutInItsOrderWithEveryCountRight) {
  script::FileList list({path("f")}, true);
  const std::vector<Heard> heard = countAll(list);
  ASSERT_EQ(heard.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(heard[i].name, files[i].first);
    EXPECT_TRUE(heard[i].counted) << files[i].first;
    EXPECT_EQ(heard[i].counts, countedHere(files[i].second)) << files[i].first;
  }
}

// The in-order sums too, and the range, for each file alike.
TEST_F(ParallelCountsTest, EachFileGetsTheRangeAndTheSumsAsked) {
  script::SourceRequest asked;
  asked.serial = true;
  asked.offset = 1000;
  asked.length = 40'000;
  script::FileList list({path("f")}, true);
  const std::vector<Heard> heard = countAll(list, SIZE_MAX, asked);
  ASSERT_EQ(heard.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string range = files[i].second.size() > 1000 ? files[i].second.substr(1000, 40'000) : "";
    EXPECT_EQ(heard[i].counts, countedHere(range)) << files[i].first;
    EXPECT_TRUE(heard[i].products == productsHere(range)) << files[i].first;
  }
}

TEST_F(ParallelCountsTest, FailuresKeepTheirPlacesAndTheOthersAreCounted) {
  const std::string& small = files[3].first;
  script::FileList list({small, path("missing"), dir->path(), small, path("f")}, false);
  const std::vector<Heard> heard = countAll(list);
  ASSERT_EQ(heard.size(), 5u);
  EXPECT_TRUE(heard[0].counted);
  EXPECT_EQ(heard[0].counts, countedHere(files[3].second));
  EXPECT_FALSE(heard[1].counted);
  EXPECT_EQ(heard[1].exitCode, 2);
  EXPECT_EQ(heard[1].counts, Counts{});
  EXPECT_FALSE(heard[2].counted);  // a directory, without --recursive
  EXPECT_EQ(heard[2].exitCode, 2);
  EXPECT_EQ(heard[3].counts, heard[0].counts);
  EXPECT_FALSE(heard[4].counted);
}

// While it lives, no thread can be made: every one asks for a stack
// larger than the address space.
class ThreadsCannotStart {
 public:
  ThreadsCannotStart() {
    EXPECT_EQ(pthread_getattr_default_np(&saved_), 0);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
    EXPECT_EQ(pthread_setattr_default_np(&huge), 0);
    pthread_attr_destroy(&huge);
  }
  ~ThreadsCannotStart() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }
  ThreadsCannotStart(const ThreadsCannotStart&) = delete;
  ThreadsCannotStart& operator=(const ThreadsCannotStart&) = delete;

 private:
  pthread_attr_t saved_;
};

// Threads the host will not make, or make without memory for their
// spaces, leave the count to fewer, down to this thread alone; without a
// space for this one, it is out of memory.
TEST_F(ParallelCountsTest, FewerThreadsThanAskedCountEveryFileAndNoneIsOutOfMemory) {
  {
    const ThreadsCannotStart noThreads;
    ASSERT_THROW(std::thread([] {}).join(), std::system_error) << "the seam holds no thread back";
  }
  struct Case {
    const char* what;
    bool threadsStart;
    int spaces;  // -1: as many as asked for
  };
  const Case cases[] = {
      {"no thread can be made", false, -1},
      {"threads, but a space for this one alone", true, 1},
      {"threads, and spaces for three", true, 3},
      {"neither threads nor spaces beyond this one's", false, 1},
  };
  for (const Case& c : cases) {
    std::optional<ThreadsCannotStart> noThreads;
    if (!c.threadsStart) noThreads.emplace();
    std::optional<testing_support::SpaceBudget> budget;
    if (c.spaces >= 0) budget.emplace(c.spaces);
    script::FileList list({path("f")}, true);
    const std::vector<Heard> heard = countAll(list);
    budget.reset();
    noThreads.reset();
    ASSERT_EQ(heard.size(), files.size()) << c.what;
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(heard[i].name, files[i].first) << c.what;
      EXPECT_EQ(heard[i].counts, countedHere(files[i].second)) << c.what << ": " << files[i].first;
    }
  }
  const testing_support::SpaceBudget none(0);
  script::FileList list({path("f")}, true);
  EXPECT_THROW(script::countEachInOrder(list, {}, [](const script::InputCounts&) { return true; }), std::bad_alloc);
}

TEST_F(ParallelCountsTest, ASinkThatStopsHearsOfNothingMore) {
  script::FileList list({path("f")}, true);
  const std::vector<Heard> heard = countAll(list, 40);
  ASSERT_EQ(heard.size(), 40u);
  for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].counts, countedHere(files[i].second));
}

// Runs `body` with this thread, and so the threads it starts, on at most
// `processors` of those it may use (all when 0).
template <class Body>
void onProcessors(int processors, Body body) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t fewer;
  CPU_ZERO(&fewer);
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && (processors == 0 || kept < processors); ++cpu) {
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &fewer);
      ++kept;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
  body();
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// What a preparer makes of an input, from its name and counts.
std::string preparedFor(const std::string& name, const Counts& counts) {
  std::string text = name;
  for (std::size_t value = 0; value < 256; ++value) {
    if (counts[value] != 0) text += " " + std::to_string(value) + ":" + std::to_string(counts[value]);
  }
  return text;
}

// Results whose text is large (as the byte pairs of a file are), heard of
// by a sink that reads every byte of it while every other thread makes
// more: the texts made and not yet heard of stay within about 16 MiB, or a
// few a thread, not the whole window's (240 texts on 15 processors), each
// whole and in order, the files counted across threads among them.
TEST_F(ParallelCountsTest, LargeTextsWaitingForTheSinkStayFew) {
  constexpr std::size_t kText = std::size_t{2} << 20;
  for (const int processors : {2, 0}) {
    onProcessors(processors, [&] {
      std::atomic<std::size_t> waiting{0};
      std::atomic<std::size_t> mostWaiting{0};
      script::InputHearing hearing;
      hearing.prepare = [&](script::InputCounts& input) {
        input.prepared.assign(kText, input.name.back());
        const std::size_t now = waiting.fetch_add(kText) + kText;
        std::size_t most = mostWaiting.load();
        while (now > most && !mostWaiting.compare_exchange_weak(most, now)) {
        }
      };
      std::size_t heard = 0;
      const script::CountsSink sink = [&](const script::InputCounts& input) {
        const std::string& name = files[heard++].first;
        EXPECT_EQ(input.name, name);
        EXPECT_EQ(static_cast<std::size_t>(std::count(input.prepared.begin(), input.prepared.end(), name.back())),
                  kText)
            << name;
        waiting.fetch_sub(kText);
        return true;
      };
      script::FileList list({path("f")}, true);
      EXPECT_TRUE(script::countEachInOrder(list, {}, sink, hearing));
      EXPECT_EQ(heard, files.size());
      cpu_set_t usable;
      ASSERT_EQ(sched_getaffinity(0, sizeof usable, &usable), 0);
      const auto threads = static_cast<std::size_t>(CPU_COUNT(&usable));
      EXPECT_LE(mostWaiting.load(), (std::size_t{16} << 20) + (std::max<std::size_t>(8, threads) + threads + 1) * kText)
          << threads << " processors";
    });
  }
}

// Many tiny files, more than the window holds many times over, and now and
// then one of over a megabyte, which ends the claim it is in early; in a
// few hundred small directories two levels down, listed ahead of the walk
// by the threads that count.
class TinyFilesTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<testing_support::TemporaryDirectory>();
    std::mt19937 random(29);
    for (int i = 0; i < 3000; ++i) {
      std::string content(i % 250 == 125 ? (std::size_t{11} << 17) : random() % 300, '\0');
      for (char& c : content) c = static_cast<char>(random() % (i % 256 + 1));
      char name[32];
      std::snprintf(name, sizeof name, "t/%02d/%02d/%04d", i % 13, i / 13 % 20, i);
      files.emplace_back(dir->file(name, content), content);
    }
    std::sort(files.begin(), files.end());
  }
  static void TearDownTestSuite() {
    files.clear();
    dir.reset();
  }
  static inline std::unique_ptr<testing_support::TemporaryDirectory> dir;
  static inline std::vector<std::pair<std::string, std::string>> files;
};

// Each input's prepared text is its own, made once, before the sink hears
// of it, whichever thread made it and whichever slot it went through.
TEST_P(TinyFilesTest, EachResultComesInOrderPreparedForItself) {
  onProcessors(GetParam(), [] {
    std::mutex preparedMutex;
    std::map<std::string, int> timesPrepared;
    const script::CountsPreparer prepare = [&](script::InputCounts& input) {
      input.prepared = preparedFor(input.name, input.result.counts);
      const std::lock_guard lock(preparedMutex);
      ++timesPrepared[input.name];
    };
    std::size_t heard = 0;
    const script::CountsSink sink = [&](const script::InputCounts& input) {
      const auto& [name, content] = files[heard++];
      EXPECT_EQ(input.name, name);
      EXPECT_TRUE(input.counted) << name;
      EXPECT_EQ(input.result.counts, countedHere(content)) << name;
      EXPECT_EQ(input.prepared, preparedFor(name, countedHere(content)));
      const std::lock_guard lock(preparedMutex);
      EXPECT_EQ(timesPrepared[name], 1) << name;
      return true;
    };
    script::FileList list({dir->path() + "/t"}, true);
    script::InputHearing hearing;
    hearing.prepare = prepare;
    EXPECT_TRUE(script::countEachInOrder(list, {}, sink, hearing));
    EXPECT_EQ(heard, files.size());
    EXPECT_EQ(timesPrepared.size(), files.size());
  });
}

// A sink that stops while claims are out hears of nothing more, and the
// count ends with every thread.
TEST_P(TinyFilesTest, ASinkThatStopsMidwayHearsOfNothingMore) {
  onProcessors(GetParam(), [] {
    for (const std::size_t stopAfter : {std::size_t{1}, std::size_t{700}, files.size() - 1}) {
      script::FileList list({dir->path() + "/t"}, true);
      const std::vector<Heard> heard = countAll(list, stopAfter);
      ASSERT_EQ(heard.size(), stopAfter);
      for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].name, files[i].first);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Processors, TinyFilesTest, ::testing::Values(1, 2, 8, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("All") : std::to_string(info.param);
                         });

}  // namespace
