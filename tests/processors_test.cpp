/*
 * Checks the usable processor count against the hardware's and against the calling thread's
 * affinity mask, narrowed and then restored.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "platform/host.h"

TEST(UsableProcessors, AtLeastOneAndNoMoreThanTheHostHas) {
  const int usable = platform::host::usableProcessorCount();
  EXPECT_GE(usable, 1);
  const unsigned online = std::thread::hardware_concurrency();
  // Zero means the number is unknown, which gives no upper bound.
  if (online > 0) {
    EXPECT_LE(usable, static_cast<int>(online));
  }
}

TEST(UsableProcessors, FollowTheAffinitySet) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  // CPU 0 may be outside the set: with {2, 3} allowed, the search stops at 2.
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int usable = platform::host::usableProcessorCount();
  // Must precede the last check, which expects the whole saved set's count again.
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(usable, 1);
  EXPECT_EQ(platform::host::usableProcessorCount(), CPU_COUNT(&saved));
}
