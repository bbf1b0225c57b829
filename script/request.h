// What the command line asks the script front to do: the output, its
// format, the range and the files, as the options left it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace script {

enum class CommandAction {
  runScreen,
  showHelp,
  showVersion,
  writeCsv,
  writeStatistics,
  writeBlocks,
  writePicture,
  writePairs,
  writeComparison,
  mergeTotals,
  refuse
};

// How the statistics and the blocks are written.
enum class Format { text, csv, json };

struct CommandRequest {
  CommandAction action = CommandAction::runScreen;
  int skippedArguments = 0;        // leading arguments the screen run does not see
  std::vector<std::string> files;  // what to count: host paths as given, "-" for standard input
  std::string filesFrom;           // --files-from: a file of further names ("-": standard input); empty: none
  char listSeparator = '\n';       // what ends each name there: a line feed, or with --null a NUL
  bool recursive = false;          // a FILE that is a directory stands for the regular files under it
  bool followLinks = false;        // recursive: links inside trees followed
  bool total = false;              // the sum over all files, and only that
  bool eachFile = true;            // a result per file (false: --total)
  bool namedResults = false;       // each result named by its file: several FILEs, a list, --recursive or --total
  std::string problem;             // refuse: what is wrong with the command line
  Format format = Format::csv;
  bool fraction = false;  // writeCsv: the fourth column
  std::int64_t offset = 0;
  std::optional<std::int64_t> length;      // none: to the end
  std::optional<std::int64_t> blockBytes;  // writeBlocks, the picture: none, the size's default
  bool edges = false;                      // writeBlocks: the edges instead of the blocks
  std::optional<double> edgeHigh;          // --edges=HIGH,LOW; none: from the block size
  std::optional<double> edgeLow;
  std::string plotFile;           // --plot: where the picture goes; empty: none
  std::string mapFile;            // --map: where the map goes; empty: none
  bool mapByEntropy = false;      // --map-by entropy: cells coloured by entropy, not class
  std::string reportFile;         // --report: where the page goes; empty: none
  bool comparedByBlocks = false;  // writeComparison: block by block
  bool progress = true;           // the progress line on a terminal; --no-progress: none
};

}  // namespace script
