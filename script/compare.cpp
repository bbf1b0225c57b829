// The two ranges counted one after the other on every thread; blocks, one
// pair at a time at the same offsets of the two files, so memory stays the
// same for any size.
#include "script/compare.h"

#include <algorithm>

#include "count/figures.h"
#include "platform/host.h"
#include "script/csv.h"
#include "script/divergence.h"
#include "script/json_form.h"
#include "script/messages.h"
#include "script/name_forms.h"
#include "script/source.h"
#include "script/statistics_print.h"
#include "script/units.h"

namespace script {
namespace {

// Counts the same range of two inputs and writes how their byte values differ, either as one
// comparison or as a row per block. For the whole range, A and then B are counted, one Comparison
// is made from both, and the chosen format's function turns it into text. By blocks, both lengths
// are learnt first, then the two files are read in step and rows gather in a buffer that is
// written out as it fills. A non-zero result from counting stops the work at once and is handed up
// as the exit code.
constexpr std::size_t kChangesShown = 16;

using Json = nlohmann::ordered_json;

// An empty range is answered here, so the figure is never asked for with a length of 0; the text,
// CSV and JSON forms each have their own way to show the missing value.
std::optional<double> entropyOf(const Counted& counted) {
  if (counted.range.length == 0) return std::nullopt;
  return count::entropyBits(counted.counts.data(), counted.range.length);
}

// The figures of the comparison of two counted ranges.
struct Comparison {
  // Distance and divergence are both empty as soon as one range has no bytes. The changes are
  // still filled then, the empty side's shares counting as 0.
  std::optional<double> distance;
  std::optional<double> divergence;
  std::vector<ShareChange> changes;
};

// A is the first argument throughout: the divergence is not symmetric, and swapping the two would
// also turn the sign of each difference.
Comparison compared(const Counted& a, const Counted& b) {
  return {jensenShannonDistance(a.counts, b.counts), smoothedDivergenceBits(a.counts, b.counts),
          largestShareChanges(a.counts, b.counts, kChangesShown)};
}

std::string comparisonText(const Counted& a, const Counted& b, const Comparison& c, const ProgramFacts& facts) {
  // The names as standard error shows them.
  std::string text = "A:                   " + shownAsTyped(a.range.name) + "\n" + rangeLine(a.range);
  text += "B:                   " + shownAsTyped(b.range.name) + "\n" + rangeLine(b.range);
  text += "Distance:            " + fixedOrUndefined(c.distance, 6) +
          " (Jensen-Shannon, in bits: 0 the same shares, 1 no value in common)\n";
  text += "Divergence:          " + fixedOrUndefined(c.divergence, 6) +
          " bits of A from B (Kullback-Leibler, each count given 1/2 more)\n";
  text += "Entropy:             A " + fixedOrUndefined(entropyOf(a), 6) + ", B " + fixedOrUndefined(entropyOf(b), 6) +
          " bits per byte\n";
  text += "Changed most:        code  name      share A   share B  difference\n";
  for (const ShareChange& change : c.changes) {
    // A code has at most three digits, so the padding to four columns cannot go below zero. A name
    // may be longer than its eight columns, and the subtraction is unsigned, hence the test before
    // it. Only the plus sign is added by hand, as a negative number brings its own minus: shares
    // 0.25 and 0.5 show +0.250000.
    std::string code = std::to_string(change.code);
    std::string name = facts.names[static_cast<std::size_t>(change.code)];
    text += "                     " + std::string(4 - code.size(), ' ') + code + "  " + name +
            std::string(name.size() < 8 ? 8 - name.size() : 0, ' ') + fixedDecimals(change.shareA, 6) + "  " +
            fixedDecimals(change.shareB, 6) + "  " + (change.shareB >= change.shareA ? "+" : "") +
            fixedDecimals(change.shareB - change.shareA, 6) + "\n";
  }
  return text;
}

// One row a changed value, each with the figures: one table, every row
// whole.
std::string comparisonCsv(const Counted& a, const Counted& b, const Comparison& c, const ProgramFacts& facts) {
  std::string text =
      "file_a,file_b,bytes_a,bytes_b,distance,divergence_bits,entropy_a,entropy_b,code,name,share_a,share_b,"
      "difference\n";
  // The fields that are the same in each row are made once, ending in a comma so that the changed
  // value's own fields follow directly. There are 16 changes even for empty ranges, so the figures
  // are always written.
  const std::string lead = csvField(a.range.name) + "," + csvField(b.range.name) + "," +
                           std::to_string(a.range.length) + "," + std::to_string(b.range.length) + "," +
                           csvNumber(c.distance) + "," + csvNumber(c.divergence) + "," + csvNumber(entropyOf(a)) + "," +
                           csvNumber(entropyOf(b)) + ",";
  for (const ShareChange& change : c.changes) {
    text += lead + std::to_string(change.code) + "," + csvField(facts.names[static_cast<std::size_t>(change.code)]) +
            "," + csvNumber(change.shareA) + "," + csvNumber(change.shareB) + "," +
            csvNumber(change.shareB - change.shareA) + "\n";
  }
  return text;
}

// The name goes in before the rest, and an ordered_json keeps the order of insertion. A size that
// is not known becomes null, not 0, which would read as an empty file.
Json rangeJson(const Counted& counted) {
  const RangeFacts& range = counted.range;
  Json object = namedObject(range.name);
  object.update(Json{{"offset", range.offset},
                     {"length", range.length},
                     {"size", range.size ? Json(*range.size) : Json()},
                     {"past_end", range.pastEnd},
                     {"entropy", orNull(entropyOf(counted))}});
  return object;
}

std::string comparisonJson(const Counted& a, const Counted& b, const Comparison& c, const ProgramFacts& facts) {
  Json changes = Json::array();
  for (const ShareChange& change : c.changes) {
    changes.push_back({{"code", change.code},
                       {"name", facts.names[static_cast<std::size_t>(change.code)]},
                       {"share_a", change.shareA},
                       {"share_b", change.shareB},
                       {"difference", change.shareB - change.shareA}});
  }
  // The prior is written beside the divergence because that figure depends on it: a reader who
  // takes the divergence again needs the same addition to each count.
  const Json object{{"a", rangeJson(a)},
                    {"b", rangeJson(b)},
                    {"distance", orNull(c.distance)},
                    {"divergence_bits", orNull(c.divergence)},
                    {"divergence_prior", kDivergencePrior},
                    {"changed_most", changes}};
  return jsonText(object) + "\n";
}

// Both inputs get the same offset and length, only the name differs. The block comparison starts
// from this request too and then narrows it.
SourceRequest rangeOf(const CommandRequest& request, const std::string& name) {
  SourceRequest source;
  source.name = name;
  source.offset = request.offset;
  source.length = request.length;
  return source;
}

int compareWhole(const CommandRequest& request, const ProgramFacts& facts) {
  Counted a;
  Counted b;
  // B is not read at all when A fails, and the code returned is that of the first failure.
  if (const int failure = countSource(rangeOf(request, request.files[0]), a)) return failure;
  if (const int failure = countSource(rangeOf(request, request.files[1]), b)) return failure;
  const Comparison c = compared(a, b);
  switch (request.format) {
    case Format::text: return writeOrReport(comparisonText(a, b, c, facts));
    case Format::csv: return writeOrReport(comparisonCsv(a, b, c, facts));
    case Format::json: return writeOrReport(comparisonJson(a, b, c, facts));
  }
  // Reached only when the format is none of the three cases above.
  return 1;
}

// The length of a file's range, read with nothing counted where its size
// says it; a stream cannot be read at offsets.
int rangeLengthOf(const CommandRequest& request, const std::string& name, std::int64_t& length) {
  // The name for standard input is tested first, so the host is never asked what kind of path it
  // is. Each block is a separate read at its own offset, which a stream cannot serve.
  if (name == "-" || platform::host::pathKind(name) == platform::host::PathKind::stream) {
    return report(name == "-" ? "standard input" : name, "--compare --blocks reads its inputs at their offsets", 2);
  }
  SourceRequest source = rangeOf(request, name);
  // With a length of 0 the probe counts no bytes and is wanted only for the size it brings back.
  source.length = 0;
  Counted probe;
  if (const int failure = countSource(source, probe)) return failure;
  if (probe.range.size) {
    // An offset past the end leaves 0, not a negative length. A size of 1000, an offset of 900 and
    // a requested length of 300 leave 100 bytes, and so a length of 100.
    const std::int64_t left = std::max<std::int64_t>(*probe.range.size - request.offset, 0);
    length = request.length ? std::min(*request.length, left) : left;
    return 0;
  }
  // An empty file, or one whose size is not its length (/proc): counted to learn it.
  if (const int failure = countSource(rangeOf(request, name), probe)) return failure;
  length = probe.range.length;
  return 0;
}

// Any format but JSON gives CSV here, the text format included. The separator goes before each
// JSON element but the first, so the closing bracket never follows a comma.
std::string blockRow(Format format, std::int64_t offset, const Counted& a, const Counted& b, bool first) {
  const std::optional<double> distance = jensenShannonDistance(a.counts, b.counts);
  if (format != Format::json) {
    return std::to_string(offset) + "," + std::to_string(a.range.length) + "," + std::to_string(b.range.length) + "," +
           csvNumber(distance) + "\n";
  }
  // A plain dump is enough: the row holds only numbers and fixed keys, no file name whose bytes
  // might be invalid UTF-8 and make it throw.
  const Json object{
      {"offset", offset}, {"length_a", a.range.length}, {"length_b", b.range.length}, {"distance", orNull(distance)}};
  return (first ? "\n" : ",\n") + object.dump();
}

// Block k of each range, from request.offset + k * size, while either
// range has bytes there; the distance empty where one has none.
int compareBlocks(const CommandRequest& request) {
  std::int64_t lengthA = 0;
  std::int64_t lengthB = 0;
  if (const int failure = rangeLengthOf(request, request.files[0], lengthA)) return failure;
  if (const int failure = rangeLengthOf(request, request.files[1], lengthB)) return failure;
  // One size serves both files, taken from the longer range when none is given, so that block k
  // covers the same offsets in each. It must be above 0, or the loop below would not advance.
  const std::int64_t size = request.blockBytes.value_or(defaultBlockBytes(std::max(lengthA, lengthB)));
  const bool json = request.format == Format::json;
  std::string text = json ? "[" : "offset,length_a,length_b,distance\n";
  // Kept from block to block: made for each, it was mapped, faulted in and freed each time.
  count::KeptSpace space;
  // Runs to the end of the longer range. Lengths 1000 and 600 with blocks of 256 give four rows: A
  // has 256, 256, 256 and 232 bytes, B 256, 256, 88 and 0, and the last row has no distance.
  for (std::int64_t at = 0; at < std::max(lengthA, lengthB); at += size) {
    Counted a;
    Counted b;
    // The tuple carries a pointer, so that the one loop body fills a and b themselves and not
    // copies.
    for (auto [name, length, counted] : {std::tuple{request.files[0], lengthA, &a}, {request.files[1], lengthB, &b}}) {
      SourceRequest block = rangeOf(request, name);
      block.offset = request.offset + at;
      // Negative once the shorter range is used up, and raised to 0 then.
      block.length = std::clamp<std::int64_t>(length - at, 0, size);
      block.keptSpace = &space;
      if (const int failure = countSource(block, *counted)) return failure;
    }
    text += blockRow(request.format, request.offset + at, a, b, at == 0);
    // Written in large pieces, so the text in memory stays bounded however many blocks there are.
    if (text.size() >= kFlushBytes) {
      if (const int failure = writeOrReport(text)) return failure;
      text.clear();
    }
  }
  if (json) text += "\n]\n";
  // Writes what is left since the last flush; with two empty ranges, that is just the header or an
  // empty array.
  return writeOrReport(text);
}

}  // namespace

// Block rows name no byte values, so only the whole comparison needs the facts.
int compareInputs(const CommandRequest& request, const ProgramFacts& facts) {
  return request.comparedByBlocks ? compareBlocks(request) : compareWhole(request, facts);
}

}  // namespace script
