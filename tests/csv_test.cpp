// The CSV table: fields quoted only where needed, 256 rows in code order,
// and the fraction column when it is asked for.
#include "script/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Facts as the DOS program would give them, each name telling its code.
script::ProgramFacts factsForTest() {
  script::ProgramFacts facts;
  facts.product = "TALLOX 9.9 (01.02.03)";
  for (int code = 0; code < 256; ++code) facts.names[static_cast<std::size_t>(code)] = "n" + std::to_string(code);
  // Code 34 is the quote character, so its name is a lone quote and one row of the table has to go
  // through quoting.
  facts.names[34] = "\"";
  return facts;
}

script::ByteCounts countsOf(const std::string& bytes) {
  script::ByteCounts counts{};
  // A char may be signed, so a byte above 127 goes through unsigned char first; used as it stands
  // it could be a negative index.
  for (const char byte : bytes) ++counts[static_cast<unsigned char>(byte)];
  return counts;
}

}  // namespace

TEST(CsvExport, FieldsAreQuotedOnlyWhereNeeded) {
  struct Case {
    std::string text, field;
  };
  // Each quote inside a quoted field is doubled, so a lone quote becomes four: two that wrap it
  // and two that stand for it. An empty field and bytes above 127 stay bare.
  const Case cases[] = {
      {"a", "a"},           {"LineFd", "LineFd"}, {"", ""},
      {"\"", "\"\"\"\""},   {",", "\",\""},       {"a\"b", "\"a\"\"b\""},
      {"x\ny", "\"x\ny\""}, {"\r", "\"\r\""},     {"é", "é"},
  };
  for (const Case& c : cases) EXPECT_EQ(script::csvField(c.text), c.field) << c.text;
}

TEST(CsvExport, TheTableHasAHeaderAnd256RowsInCodeOrderWithExactCounts) {
  std::int64_t counts[256] = {};
  // Larger than 32 bits hold, so a count narrowed on its way to the text would print other digits.
  counts[0] = 123'456'789'012;
  counts[34] = 7;
  counts[255] = 99'999'999'999'999;
  const std::string table = script::csvTable(counts, factsForTest());
  std::vector<std::string> lines;
  // Text after the last line feed would be dropped here, which is why the table's ending is
  // checked on its own below.
  for (std::size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(table.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_TRUE(table.ends_with("\n"));
  EXPECT_EQ(lines[0], "code,name,count");
  EXPECT_EQ(lines[1], "0,n0,123456789012");
  EXPECT_EQ(lines[2], "1,n1,0");
  EXPECT_EQ(lines[35], "34,\"\"\"\",7");
  EXPECT_EQ(lines[45], "44,n44,0");
  EXPECT_EQ(lines[256], "255,n255,99999999999999");
  for (int code = 0; code < 256; ++code) {
    // The comma belongs to the prefix: without it the row of code 10 would also pass for code 1.
    EXPECT_TRUE(lines[static_cast<std::size_t>(code) + 1].starts_with(std::to_string(code) + ",")) << code;
  }
}

TEST(CsvExport, TheCountsTableKeepsItsThreeColumnsUnlessAFractionIsAsked) {
  const script::ProgramFacts facts = factsForTest();
  const script::ByteCounts counts = countsOf("aab");
  const std::string plain = script::csvTable(counts, facts);
  EXPECT_TRUE(plain.starts_with("code,name,count\n0,n0,0\n"));
  EXPECT_NE(plain.find("\n97,n97,2\n98,n98,1\n"), std::string::npos);
  const std::string withFraction = script::csvTable(counts, facts, true);
  EXPECT_TRUE(withFraction.starts_with("code,name,count,fraction\n0,n0,0,0\n"));
  EXPECT_NE(withFraction.find("\n97,n97,2,0.6666666666666666\n98,n98,1,0.3333333333333333\n"), std::string::npos);
  // With no bytes there is no total to divide by, so the fraction stays empty, while a zero count
  // among other bytes gives 0.
  EXPECT_TRUE(script::csvTable(countsOf(""), facts, true).starts_with("code,name,count,fraction\n0,n0,0,\n"));
}
