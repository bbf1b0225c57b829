// The blocks' printer: CSV rows, or one JSON array.
#include "script/blocks_print.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

TEST(BlockPrinter, BlocksAreCsvRowsOrOneJsonArray) {
  const script::BlockRecord blocks[] = {{0, 1024, 7.5, 50.25}, {1024, 10, 0, 1e-5}};
  script::BlockPrinter csv(script::BlockFormat::csv);
  std::string table = csv.begin();
  for (const auto& block : blocks) table += csv.row(block);
  table += csv.end();
  EXPECT_EQ(table, "offset,length,entropy,chi_square_probability_percent\n0,1024,7.5,50.25\n1024,10,0,1e-05\n");

  for (const std::size_t rows : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
    script::BlockPrinter json(script::BlockFormat::json);
    std::string text = json.begin();
    for (std::size_t i = 0; i < rows; ++i) text += json.row(blocks[i]);
    text += json.end();
    const nlohmann::json parsed = nlohmann::json::parse(text);
    ASSERT_TRUE(parsed.is_array());
    ASSERT_EQ(parsed.size(), rows);
    if (rows == 2) {
      EXPECT_EQ(parsed[1]["offset"], 1024);
    }
  }
}
