// The script front's pieces: the option set beyond --csv, byte counts,
// the figures of edge cases, and what the printers make of them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "script/blocks_print.h"
#include "script/csv.h"
#include "script/json_print.h"
#include "script/options.h"
#include "script/source.h"
#include "script/statistics.h"
#include "script/statistics_print.h"

namespace {

using script::CommandAction;
using script::Format;

TEST(ScriptOptions, ByteCountsTakeBinarySuffixesAndNothingElse) {
  // The limit is the signed 64-bit range after the suffix is applied: 8589934591 is 2^33 - 1, so
  // with G it gives 2^63 - 2^30 and fits, while one more gives 2^63 and is refused. Signs, blanks,
  // fractions and lower-case suffixes make the whole text invalid; nothing is read up to the first
  // bad character.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"0", 0},
      {"4096", 4096},
      {"4K", 4096},
      {"3M", 3 << 20},
      {"2G", std::int64_t{2} << 30},
      {"8589934591G", std::int64_t{8589934591} << 30},
      {"8589934592G", std::nullopt},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1.5K", std::nullopt},
      {"4k", std::nullopt},
      {"4KB", std::nullopt},
      {"K", std::nullopt},
      {" 4", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(script::byteCountOf(text), value) << text;
}

TEST(ScriptOptions, EachOutputAndItsFormat) {
  struct Case {
    std::vector<std::string> arguments;
    CommandAction action;
    Format format;
    std::int64_t offset;
    std::optional<std::int64_t> length, blockBytes;
    bool fraction;
  };
  // With no format named, --stats gives text and --blocks gives CSV. --json without an output
  // means the statistics, and --csv beside --stats or --blocks is only their format. Of two
  // --offset options the later one holds.
  const Case cases[] = {
      {{"--csv", "f"}, CommandAction::writeCsv, Format::csv, 0, {}, {}, false},
      {{"--csv", "--fraction", "f"}, CommandAction::writeCsv, Format::csv, 0, {}, {}, true},
      {{"--stats", "f"}, CommandAction::writeStatistics, Format::text, 0, {}, {}, false},
      {{"--stats", "f", "--csv"}, CommandAction::writeStatistics, Format::csv, 0, {}, {}, false},
      {{"--json", "f"}, CommandAction::writeStatistics, Format::json, 0, {}, {}, false},
      {{"--stats", "--json", "f"}, CommandAction::writeStatistics, Format::json, 0, {}, {}, false},
      {{"--blocks", "f"}, CommandAction::writeBlocks, Format::csv, 0, {}, {}, false},
      {{"--blocks=1K", "--json", "f"}, CommandAction::writeBlocks, Format::json, 0, {}, 1024, false},
      {{"--blocks", "--csv", "f", "--offset=1M", "--length", "7"},
       CommandAction::writeBlocks,
       Format::csv,
       1 << 20,
       7,
       {},
       false},
      {{"--stats", "--offset", "1", "--offset", "2", "f"},
       CommandAction::writeStatistics,
       Format::text,
       2,
       {},
       {},
       false},
      {{"--csv", "f", "--help"}, CommandAction::showHelp, Format::csv, 0, {}, {}, false},
      {{"--stats", "--version"}, CommandAction::showVersion, Format::csv, 0, {}, {}, false},
  };
  for (const Case& c : cases) {
    const script::CommandRequest request = script::readCommandOptions(c.arguments);
    EXPECT_EQ(request.action, c.action) << c.arguments[0] << " " << c.arguments[1] << " " << request.problem;
    // Help and version are compared by action alone, so the format and the other values in their
    // rows are mere fillers.
    if (request.action == CommandAction::showHelp || request.action == CommandAction::showVersion) continue;
    EXPECT_EQ(request.files, std::vector<std::string>{"f"});
    EXPECT_EQ(request.format, c.format) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_EQ(request.offset, c.offset);
    EXPECT_EQ(request.length, c.length);
    EXPECT_EQ(request.blockBytes, c.blockBytes);
    EXPECT_EQ(request.fraction, c.fraction);
  }
}

TEST(ScriptSource, TheDefaultBlockGivesAtMost4096BlocksAndNoneUnder1K) {
  // The size doubles as soon as 4096 blocks no longer cover the length: 1 GiB is 4096 blocks of
  // 2^18 bytes, and one byte more moves to 2^19. Without a known length there is nothing to
  // divide, so a fixed size is used.
  const std::pair<std::optional<std::int64_t>, std::int64_t> cases[] = {
      {0, 1024},
      {1, 1024},
      {4 << 20, 1024},
      {(4 << 20) + 1, 2048},
      {1 << 30, 1 << 18},
      {(1 << 30) + 1, 1 << 19},
      {std::nullopt, script::kStreamBlockBytes},
  };
  for (const auto& [length, block] : cases) EXPECT_EQ(script::defaultBlockBytes(length), block);
}

script::ByteCounts countsOf(const std::string& bytes) {
  script::ByteCounts counts{};
  // The cast keeps the index within 0 to 255; where char is signed, a byte such as 0xFF would
  // otherwise index with -1.
  for (const char byte : bytes) ++counts[static_cast<unsigned char>(byte)];
  return counts;
}

TEST(ScriptStatistics, UndefinedFiguresAreLeftOutEverywhere) {
  const script::RangeFacts range{"f", 0, 0, 0, false};
  const script::Statistics none = script::statisticsOf(countsOf(""), {}, {});
  EXPECT_FALSE(none.entropyBits || none.chiSquare || none.mean || none.monteCarloPi || none.serialCorrelation);
  const std::string text = script::statisticsText(range, none);
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_NE(text.find("Serial correlation:  undefined"), std::string::npos) << text;
  // Between the byte count and the kind stand eleven empty fields, so an undefined figure keeps
  // its column and the later ones do not shift.
  EXPECT_EQ(script::statisticsCsvRow(range, none), "f,0,0,,,,,,,,,,,,empty\n");
  const nlohmann::json json = nlohmann::json::parse(script::statisticsJson(range, none, countsOf("")));
  EXPECT_TRUE(json["serial_correlation"].is_null());
  EXPECT_TRUE(json["min_entropy_markov"].is_null());
  EXPECT_EQ(json["kind"], "empty");
  EXPECT_TRUE(json["fractions"][0].is_null());

  // One value: all figures but the correlation; under six bytes: no pi.
  const script::Statistics same = script::statisticsOf(countsOf("zzzzz"), {5, 5 * 122 * 122, {0, 1, 0, 0}}, {});
  // Five times 122 has no spread: 5 * (5 * 122 * 122) - 610 * 610 is 372100 - 372100 = 0. That is
  // the divisor of the correlation, which is therefore left undefined while entropy and mean are
  // exact.
  EXPECT_EQ(same.entropyBits, 0.0);
  EXPECT_EQ(same.mean, 122.0);
  EXPECT_FALSE(same.serialCorrelation);
  EXPECT_FALSE(same.monteCarloPi);
  EXPECT_EQ(same.kind, script::Kind::constant);
  // The range says 0 bytes but the row says 5, so the byte count comes from the statistics. The
  // cut after ten characters ends inside the compression percentage.
  EXPECT_EQ(script::statisticsCsvRow(range, same).substr(0, 10), "f,0,5,0,10");
}

TEST(ScriptStatistics, TheChiSquareProbabilityIsTheUpperTailOf255DegreesOfFreedom) {
  EXPECT_NEAR(script::chiSquareProbabilityPercent(214.14), 97.037, 0.001);
  EXPECT_NEAR(script::chiSquareProbabilityPercent(254.33), 50.0, 0.01);  // about the median
  // The ends need their own checks: at 0 the whole distribution lies above, so the result is
  // exactly 100, and far out it may shrink to nothing but must not turn into an error value.
  EXPECT_EQ(script::chiSquareProbabilityPercent(0), 100.0);
  EXPECT_LT(script::chiSquareProbabilityPercent(1e9), 1e-300);
}

TEST(ScriptPrinters, BlocksAreCsvRowsOrOneJsonArray) {
  const script::BlockRecord blocks[] = {{0, 1024, 7.5, 50.25, 5.25, 0.75, 0.5, script::Kind::randomLike},
                                        {1024, 1, 0, 1e-5, std::nullopt, 0, 0, script::Kind::constant}};
  // The printer's calls go begin, rows, end, and the pieces are joined by the caller. A missing
  // minimum entropy is an empty CSV field here and null in JSON below.
  script::BlockPrinter csv(script::BlockFormat::csv);
  std::string table = csv.begin();
  for (const auto& block : blocks) table += csv.row(block);
  table += csv.end();
  EXPECT_EQ(table,
            "offset,length,entropy,chi_square_probability_percent,min_entropy,min_entropy_bits,min_entropy_markov,"
            "kind\n0,1024,7.5,50.25,5.25,0.75,0.5,random-like\n1024,1,0,1e-05,,0,0,constant\n");

  // No row, one row and two rows are the cases where a comma between elements can go wrong; the
  // parser throws on one too many or too few.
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
      EXPECT_TRUE(parsed[1]["min_entropy"].is_null());
      EXPECT_EQ(parsed[0]["kind"], "random-like");
    }
  }
}

TEST(ScriptPrinters, TheCountsTableKeepsItsThreeColumnsUnlessAFractionIsAsked) {
  script::ProgramFacts facts;
  // Each name carries its code, so a row that paired a count with the wrong name would show.
  for (std::size_t code = 0; code < 256; ++code) facts.names[code] = "n" + std::to_string(code);
  const script::ByteCounts counts = countsOf("aab");
  const std::string plain = script::csvTable(counts, facts);
  EXPECT_TRUE(plain.starts_with("code,name,count\n0,n0,0\n"));
  EXPECT_NE(plain.find("\n97,n97,2\n98,n98,1\n"), std::string::npos);
  const std::string withFraction = script::csvTable(counts, facts, true);
  EXPECT_TRUE(withFraction.starts_with("code,name,count,fraction\n0,n0,0,0\n"));
  EXPECT_NE(withFraction.find("\n97,n97,2,0.6666666666666666\n98,n98,1,0.3333333333333333\n"), std::string::npos);
  // With no bytes the fraction would be 0 divided by 0, so its field stays empty, unlike the 0
  // printed for an absent byte of a file that has content.
  EXPECT_TRUE(script::csvTable(countsOf(""), facts, true).starts_with("code,name,count,fraction\n0,n0,0,\n"));
}

}  // namespace
