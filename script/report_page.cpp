// The page as text: a head with its style, then a section for each part,
// each picture in a figure with its reading aid.
#include "script/report_page.h"

#include "script/csv.h"
#include "script/messages.h"
#include "script/svg.h"
#include "script/units.h"

namespace script {
namespace {

// Inline styles are all the page may use: no script, no request, images
// only from data: URIs.
constexpr std::string_view kPolicy = "default-src 'none'; img-src data:; style-src 'unsafe-inline'";

// Light by default; dark where the reader asks for it, the bars and the
// line turned to light on dark with their hues kept, the maps left as
// their legends tell their shades, on their light ground; light again on
// paper.
constexpr std::string_view kStyle =
    R"(:root { --text: #222222; --note: #555555; --back: #ffffff; --rule: #dddddd; --edge: #fff1cc; }
@media (prefers-color-scheme: dark) {
  :root { --text: #e8e8e8; --note: #b0b0b0; --back: #15171b; --rule: #3b3f47; --edge: #40351c; }
  figure.turns svg { filter: invert(0.9) hue-rotate(180deg); }
}
body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; color: var(--text); background: var(--back);
  max-width: 1180px; margin: 0 auto; padding: 12px 24px; line-height: 1.4; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; overflow-wrap: anywhere; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid var(--rule); break-after: avoid; }
.aid, figcaption, summary, .left-out { color: var(--note); font-size: 0.9em; }
figure { margin: 0.6em 0; break-inside: avoid; }
figcaption { margin-bottom: 0.4em; }
figure svg { display: block; max-width: 100%; height: auto; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 2px 8px; border-bottom: 1px solid var(--rule); text-align: left; vertical-align: top; }
th { font-weight: bold; }
table.figures td.value { text-align: right; white-space: nowrap; }
table.blocks { table-layout: fixed; width: 100%; font-size: 0.78em; }
table.blocks th, table.blocks td { padding: 2px 4px; width: 14%; }
table.blocks :is(th, td):nth-child(1) { width: 10%; }
table.blocks :is(th, td):nth-child(2) { width: 6%; }
table.blocks :is(th, td):nth-child(4) { width: 12%; }
table.blocks :is(th, td):nth-child(n+8) { width: 8%; }
table.blocks td { text-align: right; overflow-wrap: anywhere; }
table.blocks td:nth-child(n+8) { text-align: left; }
table.blocks th { font-size: 0.95em; overflow-wrap: anywhere; }
tr.edge td { background: var(--edge); }
details { margin: 0; }
summary { padding: 3px 8px; cursor: pointer; border-bottom: 1px solid var(--rule); }
@page { size: A4; margin: 12mm; }
@media print {
  :root { --text: #000000; --note: #444444; --back: #ffffff; --rule: #cccccc; --edge: #fff1cc; }
  body { max-width: none; padding: 0; font-size: 9.5pt; }
  table.blocks { font-size: 6.5pt; }
  figure.turns svg { filter: none; }
}
)";

// An SVG document as an element of the page: its XML declaration dropped.
std::string_view inlineSvg(std::string_view document) {
  // Whatever stands ahead of the first "<svg" is cut, not just a declaration. An HTML parser has
  // no XML declarations and would turn one inside the body into a stray comment.
  const std::size_t start = document.find("<svg");
  // A picture without "<svg" passes through unchanged. Either way the result is a view into the
  // caller's text, with nothing copied, so it is good only as long as that text lives.
  return start == std::string_view::npos ? document : document.substr(start);
}

// One row of the figures table. Only `value` is escaped when the row is written; `label`, `name`
// and `reading` go into the HTML as they are, so they must stay literals free of markup
// characters.
struct FigureRow {
  const char* label;
  const char* name;  // the CSV column or the JSON member it is
  std::string value;
  // Empty for a row that needs no explanation; its cell is still written, so that each row keeps
  // three columns.
  const char* reading;
};

// Uses the same number formatting as the CSV but replaces an empty text with a word, because a
// blank cell on the page would look like a mistake rather than a figure the bytes leave undefined.
std::string figureOf(const std::optional<double>& value) {
  const std::string text = csvNumber(value);
  return text.empty() ? "undefined" : text;
}

// Lays the figures out as an array first and turns them into HTML in a single loop, so a new
// figure needs only a new entry in the array.
std::string figuresTable(const ReportInput& input) {
  const Statistics& s = input.statistics;
  // The order here is the order on the page. Whole numbers go through std::to_string and so carry
  // no thousands separators, unlike those in the heading. The 65280 in the serial test's reading
  // is 256 * 256 - 256, as the 255 of the chi-square is 256 - 1.
  const FigureRow rows[] = {
      {"Bytes counted", "bytes", std::to_string(s.bytes), ""},
      {"From offset", "offset", std::to_string(input.range.offset), ""},
      {"Kind", "kind", std::string(kindName(s.kind)), "by the rules in --help"},
      {"Entropy", "entropy", figureOf(s.entropyBits), "bits per byte; random: close to 8"},
      {"Optimum compression", "compression_percent", figureOf(s.compressionPercent),
       "% an optimal coding would save; random: 0"},
      {"Chi-square", "chi_square", figureOf(s.chiSquare), "over 256 values, 255 degrees of freedom; random: near 255"},
      {"Chi-square exceeded", "chi_square_probability_percent", figureOf(s.chiSquareProbabilityPercent),
       "% of the time by random bytes; random: mostly 10 to 90, near 0 or 100 is suspect"},
      {"Mean byte value", "mean", figureOf(s.mean), "random: 127.5"},
      {"Monte Carlo pi", "monte_carlo_pi", figureOf(s.monteCarloPi), "random: close to 3.141592654"},
      {"Monte Carlo error", "monte_carlo_error_percent", figureOf(s.monteCarloErrorPercent), "% off pi"},
      {"Serial correlation", "serial_correlation", figureOf(s.serialCorrelation), "random: close to 0"},
      {"Min-entropy", "min_entropy", figureOf(s.minEntropyBytes),
       "bits per byte by the most common byte; random: close to 8"},
      {"Min-entropy of bits", "min_entropy_bits", figureOf(s.minEntropyBits),
       "bits per bit by the most common bit; random: close to 1"},
      {"Min-entropy, Markov", "min_entropy_markov", figureOf(s.minEntropyMarkov),
       "bits per bit by the Markov estimate on bits; random: close to 1"},
      {"Pairs of neighbouring bytes", "pairs", std::to_string(input.pairs.pairs), ""},
      {"Conditional entropy", "conditional_entropy", figureOf(input.pairs.conditionalEntropyBits),
       "bits per byte once the byte before is known; random: close to 8"},
      {"Serial test", "serial_test", figureOf(input.pairs.serialTest), "65280 degrees of freedom; random: near 65280"},
      {"Serial test exceeded", "serial_test_probability_percent", figureOf(input.pairs.serialTestProbabilityPercent),
       "% of the time by random bytes; random: mostly 10 to 90"},
  };
  std::string html = "<table class=\"figures\"><tbody>\n";
  for (const FigureRow& row : rows) {
    // The first literal is wrapped in std::string because two C strings cannot be joined with +.
    // `name` ends up in the data-figure attribute, which lets a figure be found in the page
    // without relying on its label.
    html += std::string("<tr><th>") + row.label + "</th><td class=\"value\" data-figure=\"" + row.name + "\">" +
            xmlText(row.value) + "</td><td class=\"aid\">" + row.reading + "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

// `turns`: the picture may be turned light on dark for a dark reading.
std::string figure(std::string_view picture, std::string_view aid, bool turns = false) {
  // The class "turns" is what the dark and print rules in kStyle select by, so the two must be
  // renamed together. The aid and the picture are inserted as markup, unescaped: the aid has to be
  // valid HTML text already.
  return std::string(turns ? "<figure class=\"turns\">" : "<figure>") + "<figcaption>" + std::string(aid) +
         "</figcaption>\n" + std::string(inlineSvg(picture)) + "</figure>\n";
}

std::string shownName(const std::string& name) { return name == "-" ? "standard input" : name; }

std::string rangeText(const RangeFacts& range) {
  // Checked first, because the range is empty here and "0 bytes from offset" would not tell the
  // reader why.
  if (range.pastEnd) return "offset " + withThousands(range.offset) + " is at or past the end: nothing counted";
  std::string text = withThousands(range.length) + " " + std::string(bytesWord(range.length)) + " from offset " +
                     withThousands(range.offset);
  // A stream has no size, so the text then stops at the offset. With one, 100 bytes at offset 200
  // of a 900-byte file end in "of" and the 900.
  if (range.size) text += " of " + withThousands(*range.size);
  return text;
}

}  // namespace

// Joins the whole page in memory and returns it; nothing is written here. The pictures and the
// table in `input` are views, so the strings behind them must outlive this call, as the locals of
// ReportFile::finish do.
std::string reportHtml(const ReportInput& input) {
  // Escaped once, here, for both the title and the heading below: a host file name may hold an
  // ampersand or an angle bracket, which would otherwise be read as markup.
  const std::string name = xmlText(shownName(input.range.name));
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // A policy in a meta element governs only what follows it, so it comes ahead of the style and
  // the body. It sits in a double-quoted attribute: kPolicy may use single quotes but no double
  // ones.
  html += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kPolicy) + "\">\n";
  // Tells the browser that the page handles both schemes, so that its own defaults, such as the
  // scroll bars, follow the dark rules of kStyle too.
  html += "<meta name=\"color-scheme\" content=\"light dark\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<title>Report on " + name + "</title>\n<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  // The range text needs no escaping, being made of numbers and fixed words only.
  html += "<h1>Report on " + name + "</h1>\n<p class=\"aid\">" + rangeText(input.range) +
          ". Point at a bar or at a square of a map to read its value.</p>\n";
  html += "<section id=\"figures\">\n<h2>Figures</h2>\n" + figuresTable(input) + "</section>\n";
  // The only figure that passes true for `turns`: inverting the colours of the two maps would make
  // them disagree with their legends.
  html += "<section id=\"bytes\">\n<h2>Byte values and entropy along the file</h2>\n" +
          figure(input.bytesPicture,
                 "Tall bars are common values, the log scale shows the rare ones; the entropy line is flat near 8 "
                 "for compressed or encrypted data, an edge marks where it rises or falls.",
                 true) +
          "</section>\n";
  const std::string blockSize = withThousands(input.blockBytes) + " " + std::string(bytesWord(input.blockBytes));
  // The block table arrives as finished HTML and goes in as it is; passing it through xmlText
  // would show its tags as text.
  html += "<section id=\"blocks\">\n<h2>Blocks of " + blockSize + "</h2>\n<p class=\"aid\">" +
          "The figures of each block as --blocks --csv gives them: the first and last rows and those at an edge "
          "shown, the others folded between them (open a fold to read them).</p>\n" +
          std::string(input.blockTable) + "</section>\n";
  html += "<section id=\"pairs\">\n<h2>Pairs of neighbouring bytes</h2>\n" +
          figure(input.pairsPicture,
                 "Text fills the block of printable pairs 0x20-0x7E, random data the whole square evenly; lines and "
                 "spots are values that often follow one another.") +
          "</section>\n";
  html += "<section id=\"map\">\n<h2>Map of the file</h2>\n" +
          figure(input.mapPicture,
                 "The file along a Hilbert curve from the top left: regions of one kind show as patches of one "
                 "colour.") +
          "</section>\n";
  // Closes the body and document opened at the top; each section above has closed itself, so
  // sections can be moved or dropped independently.
  return html + "</body>\n</html>\n";
}

}  // namespace script
