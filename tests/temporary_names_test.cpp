// The temporary names of a new file: where they lie, and the order in
// which they are tried until one is made.
#include "platform/rules/temporary_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rules/dos_errors.h"

using namespace platform;

TEST(TemporaryNames, LieBesideTheFileHiddenAndNumbered) {
  struct Case {
    std::string path, separators;
    int attempt;
    std::string temporary;
  };
  const Case cases[] = {
      {"dir/name", "/", 0, "dir/.name.tallox-42-0"},
      {"name", "/", 7, ".name.tallox-42-7"},
      {"/a/b/c.txt", "/", 99, "/a/b/.c.txt.tallox-42-99"},
      {"a\\b/c:d", "\\/:", 1, "a\\b/c:.d.tallox-42-1"},  // the last of any separator
      {"a\\b", "/", 2, ".a\\b.tallox-42-2"},             // no separator of these: all of it is the name
  };
  for (const Case& c : cases) EXPECT_EQ(temporaryBeside(c.path, c.separators, 42, c.attempt), c.temporary) << c.path;
}

TEST(TemporaryNames, AreTriedInTurnUntilOneIsMadeOrFails) {
  struct Case {
    int taken;            // names already there before the first free one
    std::uint16_t error;  // what trying the first free one gives
    std::uint16_t result;
    std::size_t tried;
  };
  const Case cases[] = {
      {0, 0, 0, 1},
      {3, 0, 0, 4},
      {99, 0, 0, 100},
      {2, kPathNotFound, kPathNotFound, 3},  // a failure other than a taken name ends the search
      {100, 0, kAccessDenied, 100},          // every name taken
  };
  for (const Case& c : cases) {
    std::vector<std::string> tried;
    const std::uint16_t result =
        createBeside("d/f", "/", 5, [&](const std::string& temporary) -> std::optional<std::uint16_t> {
          tried.push_back(temporary);
          if (static_cast<int>(tried.size()) <= c.taken) return std::nullopt;
          return c.error;
        });
    EXPECT_EQ(result, c.result) << c.taken;
    ASSERT_EQ(tried.size(), c.tried) << c.taken;
    EXPECT_EQ(tried.back(), "d/.f.tallox-5-" + std::to_string(c.tried - 1)) << c.taken;
  }
}
