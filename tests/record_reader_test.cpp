// Records of a host file cut at their separator, across the pieces they
// are read in.
#include "script/record_reader.h"

#include <gtest/gtest.h>

#include "platform/rules/dos_errors.h"
#include "tests/support/temporary_directory.h"

namespace {

// Copies each record out of its view, since the reader is local and gone once the list is
// returned. The error is checked after the loop because a failed read could end it just as the end
// of the file does.
std::vector<std::string> recordsOf(const std::string& path, char separator) {
  script::RecordReader reader(path, separator);
  std::vector<std::string> records;
  while (const std::optional<std::string_view> record = reader.next()) records.emplace_back(*record);
  EXPECT_EQ(reader.error(), 0) << path;
  return records;
}

TEST(RecordReader, CutsAtEachSeparatorWhereverThePiecesEnd) {
  const testing_support::TemporaryDirectory dir;
  const std::string longRecord(200'000, 'r');
  struct Case {
    std::string content;
    char separator;
    std::vector<std::string> records;
  };
  // A separator ends a record and starts none, so "a\nb\n" and "a\nb" both give two records and an
  // empty file gives none. The explicit length 6 carries the zero bytes into the string, which
  // would otherwise stop at the first. 65'535 bytes and their separator make exactly 64 KiB.
  const Case cases[] = {
      {"a\nb\n", '\n', {"a", "b"}},
      {"a\nb", '\n', {"a", "b"}},
      {"\n\n", '\n', {"", ""}},
      {"", '\n', {}},
      {std::string("x\ny\0z\0", 6), '\0', {"x\ny", "z"}},
      {longRecord + "\ntail", '\n', {longRecord, "tail"}},
      {std::string(65'535, 'p') + "\nq\n", '\n', {std::string(65'535, 'p'), "q"}},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = dir.file("list" + std::to_string(index++), c.content);
    EXPECT_EQ(recordsOf(path, c.separator), c.records) << index;
  }
}

TEST(RecordReader, AFileThatIsNotThereFailsToOpenAndGivesNothing) {
  const testing_support::TemporaryDirectory dir;
  script::RecordReader reader(dir.path() + "/missing", '\n');
  EXPECT_EQ(reader.next(), std::nullopt);
  EXPECT_TRUE(reader.failedToOpen());
  EXPECT_EQ(reader.error(), platform::kFileNotFound);
}

}  // namespace
