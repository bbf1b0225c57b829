// The built program's --stats, --json and --blocks against Debian's ent
// and against figures computed here from their definitions; the same
// digits on one core, on all, and from a pipe; and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "tests/support/program_runner.h"

using testing_support::ProgramRun;
using testing_support::RunOptions;

namespace {

class StatisticsTest : public testing_support::ScratchDirectoryTest {
 protected:
  // The program reading the file `name` from a pipe, as `cat name | tallox`.
  ProgramRun piped(const std::vector<std::string>& arguments, const std::string& name) const {
    RunOptions options = inScratch();
    // The shell takes the first word after its script as $0, here the file's name, and the rest as
    // "$@", here the program and its arguments. The quotes keep words with blanks whole.
    options.launcher = {"sh", "-c", "cat \"$0\" | \"$@\"", name};
    return testing_support::runTallox(arguments, "", options);
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  // The line break that ends the text adds no empty last line, so the size of the result is the
  // number of rows.
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::vector<std::string> fields(const std::string& row) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // Cuts at every comma and knows nothing of CSV quotes, so it suits only rows whose fields hold
  // no comma. Empty fields are kept, also the one after a final comma: "a,,": three fields.
  for (std::size_t comma; (comma = row.find(',', start)) != std::string::npos; start = comma + 1) {
    result.push_back(row.substr(start, comma - start));
  }
  result.push_back(row.substr(start));
  return result;
}

std::string randomBytes(std::size_t size, unsigned seed) {
  // The generator's sequence is laid down by the C++ standard, so a seed gives the same bytes on
  // every run and a failure can be repeated.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string textBytes(std::size_t size) {
  const std::string line = "It was the best of times, it was the worst of times.\n";
  std::string text;
  while (text.size() < size) text += line;
  return text.substr(0, size);
}

// Q(a, x), the regularised upper incomplete gamma function, by its series
// below a + 1 and its continued fraction above, in long double.
long double upperGamma(long double a, long double x) {
  // The logarithm below needs a positive x; at 0 the whole distribution lies above, hence 1.
  if (x <= 0) return 1;
  // The power, the exponential and the gamma function are joined as logarithms, so their huge and
  // tiny values cancel before exp is taken.
  const long double front = std::exp(-x + a * std::log(x) - std::lgamma(a));
  if (x < a + 1) {
    // Each term is the one before times x / (a + n), starting from 1 / a. The terms shrink from
    // the start because x is below a + 1.
    long double term = 1 / a, sum = term;
    for (int n = 1; n < 100000 && std::fabs(term) > std::fabs(sum) * 1e-21L; ++n) {
      term *= x / (a + n);
      sum += term;
    }
    // The series sums the lower part, so the upper one is what remains of 1.
    return 1 - sum * front;
  }
  // Lentz's method.
  long double b = x + 1 - a, c = 1e300L, d = 1 / b, h = d;
  // The fraction is built from the front: c and d are the ratios of successive numerators and
  // denominators, and h collects their products. The 1e300 in c stands for an infinite first
  // ratio. The loop ends once a factor no longer differs from 1, or at the pass limit.
  for (int i = 1; i < 100000; ++i) {
    const long double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    // A ratio that comes out as nearly zero is replaced by a tiny number, since d is inverted
    // below and c divides in the next pass.
    if (std::fabs(d) < 1e-300L) d = 1e-300L;
    c = b + an / c;
    if (std::fabs(c) < 1e-300L) c = 1e-300L;
    d = 1 / d;
    const long double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < 1e-21L) break;
  }
  return front * h;
}

// A chi-square tail with k degrees of freedom is Q(k / 2, x / 2); 256 byte values leave 255
// degrees, hence 127.5.
double precisePercent(double chiSquare) { return static_cast<double>(100 * upperGamma(127.5L, chiSquare / 2.0L)); }

// What ent prints for a file, each figure as the text it prints.
struct EntFigures {
  std::string entropy, chiSquare, probability, mean, pi, piError, correlation;
};

EntFigures entOf(const std::string& path) {
  std::string output;
  // The single quotes let fixture names such as "one value" reach ent as one argument; a path that
  // itself held a single quote would break the command.
  FILE* pipe = popen(("ent '" + path + "'").c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char buffer[4096];
  // The null check is repeated here because EXPECT_NE records a failure but lets the function go
  // on.
  for (std::size_t got; pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  if (pipe != nullptr) pclose(pipe);
  // The word after `before`, up to a blank or a comma.
  const auto after = [&](const std::string& before) {
    std::size_t at = output.find(before);
    if (at == std::string::npos) return std::string("(missing)");
    at += before.size();
    // ent words extreme probabilities as "less than" or "more than" a bound. The words are stepped
    // over so that the number itself is returned.
    for (const char* hedge : {"less than ", "more than "}) {
      if (output.compare(at, std::strlen(hedge), hedge) == 0) at += std::strlen(hedge);
    }
    return output.substr(at, output.find_first_of(" ,", at) - at);
  };
  EntFigures e;
  e.entropy = after("Entropy = ");
  e.chiSquare = after("samples is ");
  e.probability = after("exceed this value ");
  e.mean = after("data bytes is ");
  e.pi = after("Pi is ");
  e.piError = after("(error ");
  e.correlation = after("coefficient is ");
  return e;
}

// Our CSV field as ent would print it: undefined figures as ent's words.
std::string printed(const std::string& field, int digits) {
  // An empty field is our form of an undefined figure. Otherwise the full-precision number is
  // rounded to ent's digits: 7.18926220694674 with 6 digits becomes "7.189262".
  if (field.empty()) return "undefined";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, std::stod(field));
  return text;
}

bool undefinedForEnt(const std::string& text) { return text.find("nan") != std::string::npos || text == "undefined"; }

void expectFigure(const std::string& ours, const std::string& ents, const std::string& what) {
  // Where ent has no number, ours must be undefined too; a number there would count as a mismatch,
  // not as a better answer.
  if (undefinedForEnt(ents)) {
    EXPECT_EQ(ours, "undefined") << what << ": ent prints " << ents;
  } else {
    EXPECT_EQ(ours, ents) << what;
  }
}

// The row of --stats --csv, its header checked.
std::vector<std::string> statisticsRow(const ProgramRun& run) {
  const std::vector<std::string> rows = lines(run.output);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(rows.size(), 2u) << run.output;
  // Fifteen empty fields keep the callers' indexes valid after a failed check, so the test reports
  // the mismatch instead of reading past the end. The resize below does the same for a row of the
  // wrong width.
  if (rows.size() != 2) return std::vector<std::string>(15);
  EXPECT_EQ(rows[0],
            "file,offset,bytes,entropy,compression_percent,chi_square,chi_square_probability_percent,mean,"
            "monte_carlo_pi,monte_carlo_error_percent,serial_correlation,min_entropy,min_entropy_bits,"
            "min_entropy_markov,kind");
  std::vector<std::string> row = fields(rows[1]);
  EXPECT_EQ(row.size(), 15u) << rows[1];
  row.resize(15);
  return row;
}

TEST_F(StatisticsTest, EveryFigureIsEntsToTheDigitsEntPrints) {
  // The sizes 5999, 6000 and 6001 lie around a multiple of six, as the Monte Carlo figure takes
  // its bytes in groups of six and must treat a cut group as ent does. The others cover a single
  // value, a single byte, a very lopsided pair of counts, and an input of about 2 MB.
  const std::pair<std::string, std::string> fixtures[] = {
      {"random", randomBytes(100'000, 1)},
      {"text", textBytes(50'000)},
      {"one value", std::string(1000, 'x')},
      {"one byte", "A"},
      {"empty", ""},
      {"6k-1", randomBytes(6 * 1000 - 1, 2)},
      {"6k", randomBytes(6 * 1000, 3)},
      {"6k+1", randomBytes(6 * 1000 + 1, 4)},
      {"two values", std::string(5000, 'a') + std::string(3, 'b')},
      {"several runs", randomBytes(3 * 512 * 1024 + 77, 5) + textBytes(400'000)},
  };
  double largestProbabilityGap = 0;
  for (const auto& [name, content] : fixtures) {
    const std::string path = dir.file(name, content);
    const std::vector<std::string> row = statisticsRow(run({"--stats", "--csv", name}));
    const EntFigures ent = entOf(path);
    EXPECT_EQ(row[2], std::to_string(content.size())) << name;
    // For the empty file both sides get the same word, so ent's entropy for it is left out of the
    // comparison.
    expectFigure(content.empty() ? "undefined" : printed(row[3], 6), content.empty() ? "undefined" : ent.entropy,
                 name + " entropy");
    expectFigure(printed(row[5], 2), ent.chiSquare, name + " chi-square");
    expectFigure(printed(row[7], 4), ent.mean, name + " mean");
    expectFigure(printed(row[8], 9), ent.pi, name + " pi");
    expectFigure(printed(row[9], 2), ent.piError, name + " pi error");
    expectFigure(printed(row[10], 6), ent.correlation, name + " serial correlation");
    // Only a file without bytes may lack the probability, and there is then nothing to compare it
    // with.
    if (row[6].empty()) {
      EXPECT_TRUE(content.empty()) << name;
      continue;
    }
    // The precise probability holds; ent's approximation may be off a little.
    const double ours = std::stod(row[6]);
    // Starts from the chi-square in our row with all its digits, not from ent's two decimals, so
    // the comparison is of the probability function alone.
    const double precise = precisePercent(std::stod(row[5]));
    // The tolerance is relative above 1 percent and fixed at 1e-9 below, where a relative one
    // would demand ever more digits of a tiny number.
    EXPECT_NEAR(ours, precise, 1e-9 * std::max(1.0, precise)) << name;
    const double gap = std::fabs(std::stod(ent.probability) - precise);
    // At 0.01 and 99.99 ent may be giving only a bound, so the distance to the precise value would
    // mean nothing there.
    if (ent.probability != "(missing)" && std::stod(ent.probability) > 0.01 && std::stod(ent.probability) < 99.99) {
      largestProbabilityGap = std::max(largestProbabilityGap, gap);
      EXPECT_LT(gap, 0.02) << name << ": ent " << ent.probability << ", precisely " << precise;
    }
  }
  std::printf("[the largest gap of ent's printed probability to the precise one: %.4f percentage points]\n",
              largestProbabilityGap);
}

TEST_F(StatisticsTest, TheDigitsAreTheSameOnOneCoreOnAllAndFromAPipe) {
  // Large enough for the engine to start all its threads.
  const std::string content = randomBytes(40 << 20, 6) + textBytes(1 << 20) + std::string(12345, 'z');
  dir.file("large", content);
  const ProgramRun allCores = run({"--stats", "--csv", "large"});
  RunOptions oneCore = inScratch();
  // Pins the program to the first processor, so the same work runs without any real parallelism.
  oneCore.launcher = {"taskset", "-c", "0"};
  const ProgramRun alone = testing_support::runTallox({"--stats", "--csv", "large"}, "", oneCore);
  const ProgramRun fromPipe = piped({"--stats", "--csv", "-"}, "large");
  const std::vector<std::string> reference = statisticsRow(allCores);
  for (const ProgramRun* other : {&alone, &fromPipe}) {
    std::vector<std::string> row = statisticsRow(*other);
    // The name column differs by design, "large" against "-". Everything else is compared as text,
    // so even a last digit that depended on how the bytes were divided among threads would fail.
    row[0] = reference[0];
    EXPECT_EQ(row, reference);
  }
  // The length of a pipe is not known beforehand, so its default size is the fixed one, which this
  // line takes to be 64K.
  EXPECT_EQ(run({"--blocks=64K", "large"}).output, piped({"--blocks", "-"}, "large").output);
  // The file has 43'003'961 bytes: blocks of 8K would number 5250, over the limit of 4096, so the
  // default for a file of this size is 16K.
  EXPECT_EQ(run({"--blocks", "large"}).output, piped({"--blocks=16K", "-"}, "large").output);  // 2674 blocks
}

// Rows of --blocks against each block's figures computed here.
TEST_F(StatisticsTest, BlockRowsAreEachBlocksOwnFigures) {
  // The parts lie next to each other without regard to block borders, so some blocks mix two kinds
  // of content. The zeros give blocks of one value, whose entropy is 0.
  const std::string content = randomBytes(700'000, 7) + std::string(300'000, '\0') + textBytes(123'457);
  dir.file("mixed", content);
  struct Case {
    std::vector<std::string> arguments;
    std::int64_t start, length, blockBytes;
  };
  const auto size = static_cast<std::int64_t>(content.size());
  const Case cases[] = {
      {{"--blocks", "mixed"}, 0, size, 1024},  // the default for 1.1 MB: 4096 blocks at most
      {{"--blocks=100000", "mixed"}, 0, size, 100'000},
      {{"--blocks", "--offset=1000", "--length", "600K", "mixed"}, 1000, 600 * 1024, 1024},
      {{"--blocks=4K", "--offset", "1000000", "-"}, 1'000'000, size - 1'000'000, 4096},
  };
  for (const Case& c : cases) {
    const ProgramRun result = c.arguments.back() == "-" ? piped(c.arguments, "mixed") : run(c.arguments);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::vector<std::string> rows = lines(result.output);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0],
              "offset,length,entropy,chi_square_probability_percent,min_entropy,min_entropy_bits,"
              "min_entropy_markov,kind");
    // Rounds up so that a shorter last block counts: 1'123'457 bytes in blocks of 100'000 make 12
    // rows, the last of 23'457 bytes.
    const std::int64_t expectedRows = (c.length + c.blockBytes - 1) / c.blockBytes;
    // Must stop the test on a mismatch, as the loop below reads one row for each expected block.
    ASSERT_EQ(static_cast<std::int64_t>(rows.size()) - 1, expectedRows) << c.arguments[0];
    for (std::int64_t b = 0; b < expectedRows; ++b) {
      // Blocks are laid out from the start of the range, not from the start of the file, yet the
      // offset printed is the one in the file: with --offset=1000 the second block is at 2024.
      const std::int64_t offset = c.start + b * c.blockBytes;
      const std::int64_t length = std::min(c.blockBytes, c.start + c.length - offset);
      double counts[256] = {};
      for (std::int64_t i = offset; i < offset + length; ++i) ++counts[static_cast<unsigned char>(content[i])];
      double entropy = 0, chi = 0;
      for (const double n : counts) {
        // A value that does not occur adds nothing to the entropy, and log2(0) must not be taken.
        // It does add to chi-square, where its distance from the expected length / 256 counts:
        // 1024 zero bytes give 1020² / 4 + 255 * 4 = 261120.
        if (n > 0) entropy -= n / length * std::log2(n / length);
        chi += (n - length / 256.0) * (n - length / 256.0) / (length / 256.0);
      }
      const std::vector<std::string> row = fields(rows[static_cast<std::size_t>(b + 1)]);
      ASSERT_EQ(row.size(), 8u);
      EXPECT_EQ(row[0], std::to_string(offset));
      EXPECT_EQ(row[1], std::to_string(length));
      EXPECT_NEAR(std::stod(row[2]), entropy, 1e-9) << offset;
      EXPECT_NEAR(std::stod(row[3]), precisePercent(chi), 1e-7) << offset;
    }
  }
}

// Of several files, each file's rows are its rows alone, in the order
// given, led by its name: a CSV field, or JSON's "file" first in one
// object a line. A file too large for one thread is counted across all of
// them at its place; one that cannot be counted is a line on standard
// error and the others go on.
TEST_F(StatisticsTest, BlocksOfSeveralFilesAreEachFilesOwnRowsLedByItsName) {
  const std::vector<std::string> names = {"small", "large", "empty", "has,comma"};
  dir.file("small", textBytes(10'000));
  dir.file("large", randomBytes(17 << 20, 5));
  dir.file("empty", "");
  dir.file("has,comma", randomBytes(5000, 6));
  for (const char* format : {"--csv", "--json"}) {
    const bool json = std::string(format) == "--json";
    std::string expected = json ? ""
                                : "file,offset,length,entropy,chi_square_probability_percent,min_entropy,"
                                  "min_entropy_bits,min_entropy_markov,kind\n";
    // The expected text is put together from runs over one file each, so the test checks the
    // joining and leaves the figures to the tests above.
    for (const std::string& name : names) {
      const ProgramRun alone = run({"--blocks=64K", format, name});
      ASSERT_EQ(alone.exitCode, 0) << alone.errors;
      if (json) {
        // A lone file's JSON is one array, which is taken apart here into an object for each line.
        // The ordered type keeps the keys in their printed order, so "file" stays first when the
        // text is compared.
        for (nlohmann::ordered_json block : nlohmann::ordered_json::parse(alone.output)) {
          nlohmann::ordered_json named = {{"file", name}};
          named.update(block);
          expected += named.dump() + "\n";
        }
        continue;
      }
      const std::string led = name.find(',') == std::string::npos ? name : "\"" + name + "\"";
      const std::vector<std::string> rows = lines(alone.output);
      // Starts at 1 to drop the header that each lone run prints; the joined table has it once.
      for (std::size_t row = 1; row < rows.size(); ++row) expected += led + "," + rows[row] + "\n";
    }
    // The missing name stands second, so the files after it prove that the run went on. It leaves
    // no row behind, only exit code 2 and the lines on standard error.
    const ProgramRun several = run({"--blocks=64K", format, names[0], "missing", names[1], names[2], names[3]});
    EXPECT_EQ(several.exitCode, 2) << format;
    EXPECT_EQ(several.errors, "tallox: missing: no such file\ntallox: 1 of 5 files failed\n") << format;
    EXPECT_EQ(several.output, expected) << format;
  }
}

TEST_F(StatisticsTest, JsonCarriesTheFiguresTheCountsAndTheFractions) {
  dir.file("abc", "aab");
  const ProgramRun result = run({"--json", "abc"});
  EXPECT_EQ(result.exitCode, 0);
  const std::string& json = result.output;
  // For the bytes 97, 97, 98 the sum is 292 and the mean 292 / 3. Neighbours are paired with the
  // last byte joined to the first, giving 28421, so the correlation is (3 * 28421 - 292²) / (3 *
  // 28422 - 292²) = -1 / 2. Three bytes are too few for a Monte Carlo point, hence the nulls.
  for (const char* piece :
       {"{\"file\":\"abc\",\"offset\":0,\"length\":3,\"size\":3,\"past_end\":false,", "\"serial_correlation\":-0.5",
        "\"mean\":97.33333333333333", "\"monte_carlo_pi\":null", "\"monte_carlo_error_percent\":null"}) {
    EXPECT_NE(json.find(piece), std::string::npos) << piece << " in " << json;
  }
  // The 97 zeros fill the codes 0 to 96, which puts the 2 at "a", the 1 at "b" and the next 0 at
  // "c".
  const std::string counts = "\"counts\":[" + [] {
    std::string zeros;
    for (int i = 0; i < 97; ++i) zeros += "0,";
    return zeros;
  }() + "2,1,0,";
  EXPECT_NE(json.find(counts), std::string::npos);
  EXPECT_NE(json.find(",0.6666666666666666,0.3333333333333333,0.0,"), std::string::npos) << json;
  EXPECT_TRUE(json.ends_with("}\n"));

  dir.file("empty", "");
  const ProgramRun empty = run({"--stats", "--json", "empty"});
  EXPECT_NE(empty.output.find("\"entropy\":null"), std::string::npos) << empty.output;
  EXPECT_NE(empty.output.find("\"fractions\":[null,null,"), std::string::npos) << empty.output;
  EXPECT_EQ(empty.output.find("nan"), std::string::npos);

  const ProgramRun text = run({"--stats", "empty"});
  EXPECT_NE(text.output.find("Entropy:             undefined"), std::string::npos) << text.output;
  EXPECT_EQ(text.output.find("nan"), std::string::npos);
}

TEST_F(StatisticsTest, RangesCountTheirBytesAndAnEmptyOneSaysSo) {
  dir.file("digits", "0123456789");
  const ProgramRun part = run({"--csv", "--fraction", "--offset", "2", "--length=3", "digits"});
  EXPECT_EQ(part.exitCode, 0);
  const std::vector<std::string> rows = lines(part.output);
  ASSERT_EQ(rows.size(), 257u);
  EXPECT_EQ(rows[0], "code,name,count,fraction");
  // The header is row 0, so the row of a character is its code plus 1. The range covers "2", "3"
  // and "4"; the digits on either side must stay at 0.
  EXPECT_EQ(fields(rows[1 + '1'])[2], "0");
  EXPECT_EQ(fields(rows[1 + '2'])[3], "0.3333333333333333");
  EXPECT_EQ(fields(rows[1 + '4'])[2], "1");
  EXPECT_EQ(fields(rows[1 + '5'])[2], "0");

  for (const std::string& name : {std::string("digits"), std::string("-")}) {
    // The last argument is the program's standard input, so "-" reads the same ten bytes that the
    // file holds. An offset past the end is no failure, and the exit code stays 0.
    const ProgramRun past = run({"--stats", "--offset", "1K", name}, "0123456789");
    EXPECT_EQ(past.exitCode, 0) << name;
    EXPECT_NE(past.output.find("offset 1024 is at or past the end"), std::string::npos) << past.output;
    const ProgramRun csv = run({"--csv", "--offset=20", name}, "0123456789");
    EXPECT_EQ(csv.exitCode, 0);
    // The CSV table has no place for a remark, so the note goes to standard error and the table
    // still has its header and 256 rows.
    EXPECT_EQ(csv.errors, "tallox: " + name + ": offset 20 is at or past the end: an empty range\n");
    EXPECT_EQ(lines(csv.output).size(), 257u);
  }
}

// An empty regular file has the size 0, one byte is "1 byte", and a
// name's control characters reach the text as escapes, as on standard
// error.
TEST_F(StatisticsTest, SmallFilesAndOddNamesReadAsTheyAre) {
  dir.file("empty", "");
  dir.file("one", "a");
  const std::string odd = "line\nbreak";
  dir.file(odd, "ab");
  const ProgramRun empty = run({"--json", "empty"});
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_NE(empty.output.find("\"size\":0,"), std::string::npos) << empty.output;
  const ProgramRun one = run({"--stats", "one"});
  EXPECT_NE(one.output.find("\nRange:               1 byte from offset 0 of 1\n"), std::string::npos) << one.output;
  const ProgramRun named = run({"--stats", odd, "missing"});
  EXPECT_EQ(named.exitCode, 2);
  // The line break in the name is shown as \012, so the name takes one line and cannot pass for
  // further lines of the report.
  EXPECT_EQ(lines(named.output)[0], "File:                line\\012break");
  // The other text forms name it so too.
  EXPECT_EQ(lines(run({"--pairs", odd}).output)[0], "File:                line\\012break");
  const std::vector<std::string> compared = lines(run({"--compare", odd, "one"}).output);
  // Stops before lines that may not exist are read; the name of the second file is on the third
  // line.
  ASSERT_GE(compared.size(), 3u);
  EXPECT_EQ(compared[0], "A:                   line\\012break");
  EXPECT_EQ(compared[2], "B:                   one");
  EXPECT_EQ(named.errors, "tallox: missing: no such file\ntallox: 1 of 2 files failed\n");
  const ProgramRun said = run({"--stats", "missing" + odd});
  EXPECT_EQ(said.errors, "tallox: missingline\\012break: no such file\n");  // the escape standard error uses
}

TEST_F(StatisticsTest, WrongOptionsAreRefusedWithOneLineAnd1) {
  dir.file("f", "x");
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  // A value that is no byte count and one that is too small are told apart: -1 fails to parse, 0
  // parses but is under 256. A count that overflows, such as 99999999999G, gets the same message
  // as text that is no number. An option at the end of the line has no value to take, which is a
  // third message.
  const Case cases[] = {
      {{"--stats", "--bogus", "f"}, "unknown option --bogus"},
      {{"--stats", "-x", "f"}, "unknown option -x"},
      {{"--stats", "--csv", "--json", "f"}, "--csv and --json are two formats: choose one"},
      {{"--stats", "--blocks", "f"}, "--blocks and --stats are two outputs: choose one"},
      {{"--stats", "--fraction", "f"}, "--fraction is a column of the --csv counts table"},
      {{"--blocks=0", "f"}, "--blocks takes a size of at least 256 bytes, not \"0\""},
      {{"--blocks=-1", "f"}, "--blocks takes a byte count such as 4096 or 4K, not \"-1\""},
      {{"--blocks=", "f"}, "--blocks takes a byte count such as 4096 or 4K, not \"\""},
      {{"--offset", "ten", "--csv", "f"}, "--offset takes a byte count such as 4096 or 4K, not \"ten\""},
      {{"--csv", "--length=4X", "f"}, "--length takes a byte count such as 4096 or 4K, not \"4X\""},
      {{"--csv", "--offset", "99999999999G", "f"},
       "--offset takes a byte count such as 4096 or 4K, not \"99999999999G\""},
      {{"--stats", "--offset"}, "--offset needs a value"},
      {{"--json", "f", "--length"}, "--length needs a value"},
      {{"--blocks", "--total", "f", "f"}, "--blocks and --total are two outputs: choose one"},
      {{"--plot", "p.svg", "f", "f"}, "--plot takes one FILE"},
      {{"--plot", "p.svg", "--total", "f"}, "--plot takes one FILE"},
      {{"--stats"}, "--stats needs a FILE"},
      {{"--offset=3", "f"}, "no output chosen: --csv, --stats, --json, --blocks, --pairs, --plot, --map or --report"},
      {{"--csv=yes", "f"}, "--csv takes no value"},
  };
  for (const Case& c : cases) {
    const ProgramRun result = run(c.arguments);
    // Wrong usage exits with 1 and prints nothing on standard output, unlike a file that fails,
    // which gives 2.
    EXPECT_EQ(result.exitCode, 1) << c.arguments[0];
    EXPECT_EQ(result.output, "") << c.arguments[0];
    EXPECT_EQ(result.errors, "tallox: " + c.problem + " (tallox --help lists the options)\n");
  }
}

TEST_F(StatisticsTest, OptionsComeInAnyOrderAndDoubleDashEndsThem) {
  // The file bears the name of an option, so only the "--" before it makes it a file.
  dir.file("--stats", "abcabc");
  const ProgramRun ordered = run({"--stats", "--csv", "--", "--stats"});
  EXPECT_EQ(ordered.exitCode, 0) << ordered.errors;
  EXPECT_EQ(run({"--csv", "--stats", "--", "--stats"}).output, ordered.output);
  const ProgramRun twice = run({"--csv", "--", "--stats", "--stats"});  // the one file, named twice
  EXPECT_EQ(twice.errors, "");
  // Naming a file twice counts it twice, under a single header. The second set of rows thus starts
  // at index 257, with code 0 again.
  EXPECT_EQ(lines(twice.output).size(), 1u + 2 * 256);
  EXPECT_EQ(lines(twice.output).at(1 + 256), "--stats,0,Null,0");
  EXPECT_TRUE(lines(ordered.output).at(1).starts_with("--stats,0,6,")) << ordered.output;
  // The length equals the file's six bytes, so the limited range must give the same row as the
  // whole file.
  EXPECT_EQ(run({"--csv", "--stats", "--length", "6", "--", "--stats"}).output, ordered.output);
}

}  // namespace
