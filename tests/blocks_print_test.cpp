// The blocks' printer: CSV rows, or one JSON array; of several files,
// each row led by its name.
#include "script/blocks_print.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

TEST(BlockPrinter, BlocksAreCsvRowsOrOneJsonArray) {
  // The second block has no min-entropy, which must come out as an empty CSV cell and as null in
  // JSON.
  const script::BlockRecord blocks[] = {{0, 1024, 7.5, 50.25, 5.25, 0.75, 0.5, script::Kind::randomLike},
                                        {1024, 1, 0, 1e-5, std::nullopt, 0, 0, script::Kind::constant}};
  const script::BlockPrinter csv(script::BlockFormat::csv, false);
  std::string table = csv.begin();
  // The loop variable is a reference, so its address equals the array's start for the first block
  // only; a copy would lose the "first row" flag.
  for (const auto& block : blocks) csv.addRow(table, "f", block, &block == blocks);
  table += csv.end();
  EXPECT_EQ(table,
            "offset,length,entropy,chi_square_probability_percent,min_entropy,min_entropy_bits,min_entropy_markov,"
            "kind\n0,1024,7.5,50.25,5.25,0.75,0.5,random-like\n1024,1,0,1e-05,,0,0,constant\n");

  // No rows, one and two cover the empty array, a lone element and the comma between elements. The
  // parser throws on a missing or stray comma, so parsing is itself a check.
  for (const std::size_t rows : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
    const script::BlockPrinter json(script::BlockFormat::json, false);
    std::string text = json.begin();
    for (std::size_t i = 0; i < rows; ++i) json.addRow(text, "f", blocks[i], i == 0);
    text += json.end();
    const nlohmann::json parsed = nlohmann::json::parse(text);
    ASSERT_TRUE(parsed.is_array());
    ASSERT_EQ(parsed.size(), rows);
    if (rows == 2) {
      EXPECT_EQ(parsed[1]["offset"], 1024);
      EXPECT_TRUE(parsed[1]["min_entropy"].is_null());
      EXPECT_EQ(parsed[0]["kind"], "random-like");
    }
  }
}

// A name that is no UTF-8 is readable in "file" and exact in "file_base64",
// as the statistics' objects carry it; a CSV name is quoted where it must be.
TEST(BlockPrinter, RowsOfSeveralFilesAreLedByTheirNames) {
  const script::BlockRecord block{4096, 512, 0.5, 100, 0.25, 0.125, 0.0625, script::Kind::binary};
  const script::BlockPrinter csv(script::BlockFormat::csv, true);
  EXPECT_EQ(csv.begin(),
            "file,offset,length,entropy,chi_square_probability_percent,min_entropy,min_entropy_bits,"
            "min_entropy_markov,kind\n");
  // Text already in the string must survive, since addRow appends to it.
  std::string row = "before\n";
  csv.addRow(row, "a,b", block, false);
  EXPECT_EQ(row, "before\n\"a,b\",4096,512,0.5,100,0.25,0.125,0.0625,binary\n");
  EXPECT_EQ(csv.end(), "");

  // With several files JSON becomes one object per line with no brackets around them, so begin and
  // end are empty and a row flagged as first looks complete by itself.
  const script::BlockPrinter json(script::BlockFormat::json, true);
  EXPECT_EQ(json.begin(), "");
  std::string object;
  json.addRow(object, "a\xff", block, true);
  ASSERT_TRUE(object.ends_with("}\n"));
  // The ordered type keeps the keys as written; the plain one sorts them, which would put
  // "chi_square_probability_percent" ahead of "file".
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(object);
  EXPECT_EQ(parsed.begin().key(), "file");
  // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, the bytes EF BF BD; the base64
  // "Yf8=" still decodes to 61 FF.
  EXPECT_EQ(parsed["file"], "a\xef\xbf\xbd");
  EXPECT_EQ(parsed["file_base64"], "Yf8=");
  EXPECT_EQ(parsed["offset"], 4096);
  EXPECT_EQ(parsed["kind"], "binary");
  EXPECT_EQ(json.end(), "");
}
