// Fixed digits for a person (as many as the figure means), exact ones for
// scripts.
#include "script/statistics_print.h"

#include "script/csv.h"
#include "script/messages.h"
#include "script/units.h"

namespace script {
// Both branches end in a newline, so statisticsText appends the result as it is. The label is
// padded to 21 characters, the column where each figure of that text starts.
std::string rangeLine(const RangeFacts& range) {
  std::string line = "Range:               ";
  // Past the end, the offset takes the place of a length: offset 120 in a size of 100 reads
  // "offset 120 is at or past the end (100 ...): nothing counted". Without a known size the
  // bracket is dropped.
  if (range.pastEnd) {
    line += "offset " + std::to_string(range.offset) + " is at or past the end";
    if (range.size) line += " (" + std::to_string(*range.size) + " " + std::string(bytesWord(*range.size)) + ")";
    return line + ": nothing counted\n";
  }
  line += std::to_string(range.length) + " " + std::string(bytesWord(range.length)) + " from offset " +
          std::to_string(range.offset);
  if (range.size) line += " of " + std::to_string(*range.size);
  return line + "\n";
}

// An empty range still prints every line, since statisticsOf then returns before working out a
// figure and fixedOrUndefined words the gaps.
std::string statisticsText(const RangeFacts& range, const Statistics& s) {
  std::string text = "File:                " + shownAsTyped(range.name) + "\n";  // as standard error shows it
  text += rangeLine(range);
  text += "Entropy:             " + fixedOrUndefined(s.entropyBits, 6) + " bits per byte (random: close to 8)\n";
  text += "Compression:         an optimal coding would save " + fixedOrUndefined(s.compressionPercent, 2) +
          " % (random: 0 %)\n";
  text += "Chi-square:          " + fixedOrUndefined(s.chiSquare, 2) +
          " over 256 values, 255 degrees of freedom (random: near 255)\n";
  text += "Chi-square exceeded: by random bytes " + fixedOrUndefined(s.chiSquareProbabilityPercent, 2) +
          " % of the time (random: mostly 10 % to 90 %; near 0 % or 100 % is suspect)\n";
  text += "Mean byte value:     " + fixedOrUndefined(s.mean, 4) + " (random: 127.5)\n";
  // statisticsOf sets both figures together, and only when at least one group was counted.
  text += "Monte Carlo pi:      " + fixedOrUndefined(s.monteCarloPi, 9) + ", off by " +
          fixedOrUndefined(s.monteCarloErrorPercent, 2) + " % (random: close to 3.141592654)\n";
  // Undefined also when all bytes are equal, as the denominator is then 0: four bytes of value 2
  // give 4 * 16 - 8 * 8.
  text += "Serial correlation:  " + fixedOrUndefined(s.serialCorrelation, 6) + " (random: close to 0)\n";
  text += "Kind:                " + std::string(kindName(s.kind)) + "\n";
  text += "Min-entropy:         " + fixedOrUndefined(s.minEntropyBytes, 6) +
          " bits per byte by the most common byte (random: close to 8)\n";
  text += "Min-entropy of bits: " + fixedOrUndefined(s.minEntropyBits, 6) + " bits per bit by the most common bit, " +
          fixedOrUndefined(s.minEntropyMarkov, 6) + " by the Markov estimate (random: close to 1)\n";
  return text;
}

// These 15 names must stay in the order statisticsCsvRow writes: three fields, eleven figures,
// then the kind.
std::string statisticsCsvHeader() {
  return "file,offset,bytes,entropy,compression_percent,chi_square,chi_square_probability_percent,mean,"
         "monte_carlo_pi,monte_carlo_error_percent,serial_correlation,min_entropy,min_entropy_bits,"
         "min_entropy_markov,kind\n";
}

std::string statisticsCsvRow(const RangeFacts& range, const Statistics& s) {
  // The byte count is the sum of the tallies, not range.length.
  std::string row = csvField(range.name) + "," + std::to_string(range.offset) + "," + std::to_string(s.bytes);
  // The pointers must share one type for the list to compile, so a figure of another type needs
  // its own append.
  for (const auto* figure :
       {&s.entropyBits, &s.compressionPercent, &s.chiSquare, &s.chiSquareProbabilityPercent, &s.mean, &s.monteCarloPi,
        &s.monteCarloErrorPercent, &s.serialCorrelation, &s.minEntropyBytes, &s.minEntropyBits, &s.minEntropyMarkov}) {
    row += "," + csvNumber(*figure);
  }
  // The kind skips csvField, so its names must hold no comma, quote or line break.
  return row + "," + std::string(kindName(s.kind)) + "\n";
}

}  // namespace script
