// Rows as runs: a shown row, a fold of the rows between two shown ones,
// a note where rows were not kept; the folds as tables of their own with
// the same fixed columns, since <details> cannot sit between rows.
#include "script/block_table.h"

#include "script/csv.h"
#include "script/units.h"

namespace script {
namespace {

// Rows shown unfolded at the start and at the end: add marks the first ones, rowsWithTheLastShown
// the last ones.
constexpr std::int64_t kShownAtEachEnd = 4;
// Rows kept in all, and beyond them the rows at edges up to the most the
// picture labels.
constexpr std::size_t kMostKeptRows = 4096;
// So kept_ holds at most 4096 + 64 = 4160 rows, however many blocks are added.
constexpr std::size_t kMostLaterEdgeRows = 64;

// Matched by index with kHeads, and in the order in which rowHtml writes its cells; a column added
// to one must be added to all three. The length also sets the span of the note in leftOutNote.
constexpr const char* kColumns[] = {"offset",
                                    "length",
                                    "entropy",
                                    "chi_square_probability_percent",
                                    "min_entropy",
                                    "min_entropy_bits",
                                    "min_entropy_markov",
                                    "kind",
                                    "edge"};
constexpr const char* kHeads[] = {"offset",
                                  "length",
                                  "entropy, bits per byte",
                                  "chi-square exceeded, %",
                                  "min-entropy, bits per byte",
                                  "min-entropy of bits",
                                  "Markov, bits per bit",
                                  "kind",
                                  "edge"};

std::string cell(const std::string& text) { return "<td>" + text + "</td>"; }

std::string edgeText(const std::optional<EdgeDirection>& edge) {
  if (!edge) return "";
  return *edge == EdgeDirection::rising ? "\u2191 rising" : "\u2193 falling";
}

std::string rowHtml(const BlockRecord& block, const std::optional<EdgeDirection>& edge) {
  std::string row = edge ? "<tr class=\"edge\">" : "<tr>";
  row += cell(std::to_string(block.offset)) + cell(std::to_string(block.length)) + cell(csvNumber(block.entropyBits)) +
         cell(csvNumber(block.chiSquareProbabilityPercent)) + cell(csvNumber(block.minEntropyBytes)) +
         cell(csvNumber(block.minEntropyBits)) + cell(csvNumber(block.minEntropyMarkov)) +
         cell(std::string(kindName(block.kind))) + cell(edgeText(edge));
  return row + "</tr>\n";
}

// Leaves the table open: the caller appends rows and then kTableEnd. Tables that go on after a
// fold, or lie inside one, take no heads.
std::string tableStart(bool withHeads) {
  std::string html = "<table class=\"blocks\">";
  if (withHeads) {
    html += "<thead><tr>";
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
      html += std::string("<th title=\"") + kColumns[c] + "\">" + kHeads[c] + "</th>";
    }
    html += "</tr></thead>";
  }
  return html + "<tbody>\n";
}

constexpr const char* kTableEnd = "</tbody></table>\n";

std::string leftOutNote(std::int64_t blocks) {
  return "<tr class=\"left-out\"><td colspan=\"" + std::to_string(std::size(kColumns)) + "\">" + withThousands(blocks) +
         " " + (blocks == 1 ? "block" : "blocks") +
         " not kept in this page: tallox --blocks --csv lists every one</td></tr>\n";
}

}  // namespace

// The index counts every block, kept or not, so a jump between the indices of kept rows tells html
// how many were left out. Memory stays bounded for any number of blocks.
void BlockTable::add(const BlockRecord& block, std::optional<EdgeDirection> edge) {
  const std::int64_t index = blocks_++;
  const Row row{index, block, edge, index < kShownAtEachEnd || edge.has_value()};
  if (kept_.size() < kMostKeptRows || (edge && kept_.size() < kMostKeptRows + kMostLaterEdgeRows)) {
    kept_.push_back(row);
  }
  // Every row passes through here, even one not kept, since which rows are the last is known only
  // when adding stops.
  last_.push_back(row);
  if (static_cast<std::int64_t>(last_.size()) > kShownAtEachEnd) last_.pop_front();
}

// Joins kept_ and last_ without repeating a row. With 6 blocks, rows 2 to 5 are in both and are
// only marked as shown; with 5000 blocks and no edges, kept_ ends at 4095 and rows 4996 to 4999
// are appended.
std::vector<BlockTable::Row> BlockTable::rowsWithTheLastShown() const {
  std::vector<Row> rows = kept_;
  for (Row row : last_) {
    row.shown = true;
    if (!rows.empty() && row.index <= rows.back().index) {
      // Indices ascend, so the search runs from the back and stops once they fall below the wanted
      // one.
      for (auto kept = rows.rbegin(); kept != rows.rend() && kept->index >= row.index; ++kept) {
        if (kept->index == row.index) kept->shown = true;
      }
    } else {
      rows.push_back(row);
    }
  }
  return rows;
}

// One table is open at the top of each pass, which is why a fold closes it and opens another, and
// why the end needs just one kTableEnd.
std::string BlockTable::html() const {
  const std::vector<Row> rows = rowsWithTheLastShown();
  std::string html = tableStart(true);
  // Stands for the row before the first, so that index 0 leaves no gap.
  std::int64_t previous = -1;
  for (std::size_t i = 0; i < rows.size();) {
    // After row 4095, row 4996 gives 4996 - 4095 - 1 = 900 blocks left out.
    if (rows[i].index > previous + 1) html += leftOutNote(rows[i].index - previous - 1);
    if (rows[i].shown) {
      html += rowHtml(rows[i].block, rows[i].edge);
      previous = rows[i].index;
      ++i;
      continue;
    }
    // A fold takes hidden rows with consecutive indices and stops at a gap, so that the note comes
    // between folds. Of 12 blocks without edges, rows 4 to 7 make one fold.
    std::size_t end = i + 1;
    while (end < rows.size() && !rows[end].shown && rows[end].index == rows[end - 1].index + 1) ++end;
    // The summary names the last byte covered, hence the - 1: a block at 256 of length 256 ends at
    // 511.
    const BlockRecord& last = rows[end - 1].block;
    html += kTableEnd;
    html += "<details><summary>" + withThousands(static_cast<std::int64_t>(end - i)) + " " +
            (end - i == 1 ? "block" : "blocks") + " folded: offsets " + withThousands(rows[i].block.offset) + " to " +
            withThousands(last.offset + last.length - 1) + "</summary>\n" + tableStart(false);
    for (std::size_t j = i; j < end; ++j) html += rowHtml(rows[j].block, rows[j].edge);
    html += kTableEnd;
    html += "</details>\n" + tableStart(false);
    previous = rows[end - 1].index;
    i = end;
  }
  return html + kTableEnd;
}

}  // namespace script
