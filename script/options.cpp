// The host-side options: one set read with CLI11, its refusals in our own
// words, the usage text and the version line.
#include "script/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <utility>

#include "count/kernel.h"
#include "script/edges.h"

namespace script {
namespace {

// Turns the command line into a CommandRequest in two stages: CLI11 fills a plain Given with what
// was typed, then the judging code checks which options fit together and fills the request. A
// failure at either stage becomes a request with the refuse action and one problem text; nothing
// is printed here. Some first arguments are settled before CLI11 is started. The checks run in a
// fixed order and stop at the first that fails, so their order decides which refusal the user
// reads. The usage text states the same rules and has to change with them.
constexpr std::string_view kHelp = R"(Usage: tallox FILE
       tallox --csv [--fraction] [RANGE] FILE
       tallox --stats [--csv | --json] [RANGE] FILE
       tallox --json [RANGE] FILE
       tallox --blocks[=SIZE] [--json] [-r] [RANGE] FILE...
       tallox --blocks[=SIZE] --edges[=HIGH,LOW] [--json] [RANGE] FILE
       tallox --pairs [--csv | --json] [--total] [-r] [RANGE] FILE...
       tallox --compare [--blocks[=SIZE]] [--csv | --json] [RANGE] A B
       tallox --plot OUT [--blocks=SIZE] [RANGE] FILE
       tallox --map OUT [--map-by class | entropy] [RANGE] FILE
       tallox --report OUT [--blocks=SIZE] [RANGE] FILE
       tallox --csv | --stats | --json [-r] [RANGE] FILE...
       tallox --total [--csv | --stats [--csv] | --json] [-r] [RANGE] FILE...
       tallox ... --files-from LIST [-0] [FILE...]
       tallox --merge TOTAL...
       tallox --help | --version

Counts how often each of the 256 byte values occurs in FILE and shows the
counts as full-screen tables on an 80x25 text screen: by frequency, by
character code, or both side by side, picked from a menu bar.

Keys:
  any key       at the "more" prompt: the next page
  Escape        at the "more" prompt: end the view; at the menu bar: end
  F, A, B       at the menu bar: by frequency, by code (255 down), both
                (F7 is A, F8 is B)
  Ctrl-C        end at once

Options, when the first argument is one (-r too); then in any order, as
--NAME=V or --NAME V, a V starting with -- refused. No screen and no keys:
the result on standard output, FILE "-" is standard input; an output that
is one of the inputs is refused:
  --csv FILE    write "code,name,count" and one row per byte value
                  tallox --csv notes.txt
  --fraction    with --csv: a fourth column, each count over all bytes
                  tallox --csv --fraction notes.txt
  --stats FILE  entropy, optimum compression, chi-square and how often
                random bytes exceed it, mean, Monte Carlo pi, serial
                correlation, the kind (below) and min-entropy (NIST SP
                800-90B: most common value on bytes and on bits, Markov on
                bits): one figure a line, with what random bytes give;
                with --csv a header and one row, with --json an object; a
                figure the bytes leave undefined is "undefined", an empty
                field, null
                  tallox --stats disk.img
                  tallox --stats --csv disk.img
  --json FILE   the figures, the 256 counts and their fractions as one
                JSON object
                  tallox --json firmware.bin
  --blocks[=SIZE] FILE
                offset, length, entropy, chi-square probability, the
                three min-entropy figures and the kind of each SIZE bytes
                (the last may be shorter) in file order, as CSV rows, with
                --json as a JSON array; SIZE at least 256; without it a
                power of two giving at most 4096 blocks, at least 1K, and
                64K on a stream
                  tallox --blocks firmware.bin
                  tallox --blocks=4K --json firmware.bin
  --edges[=HIGH,LOW]
                with --blocks, instead of the blocks: "offset,edge,entropy,
                kind" where the entropy rises to HIGH or above and falls
                to LOW or below, each edge once (a rising edge only at the
                start or after a falling one); without HIGH,LOW they follow
                the block size B: HIGH = 8 (1 - 23/B) - 0.4, LOW = HIGH -
                0.56 bits per byte; of one FILE only
                  tallox --blocks=64K --edges firmware.bin
  --pairs FILE  the pairs of neighbouring bytes: how many, the conditional
                entropy H(next | current) = H(pairs) - H(first bytes) in
                bits, and the overlapping serial test (the pairs' psi-square
                less the first bytes', 65280 degrees of freedom) with how
                often random bytes exceed it; with --csv
                "first,second,count" for each pair that occurs, in code
                order; with --json the figures and the counts as an object
                  tallox --pairs firmware.bin
                  tallox --pairs --csv firmware.bin
  --compare A B
                how far apart the bytes of A and B are: the Jensen-Shannon
                distance in bits (0: the same shares, 1: no value in
                common), the Kullback-Leibler divergence of A from B in
                bits (each count given 1/2 more, so it stays finite), the
                entropy of each, and the 16 values whose share changed
                most, largest first; with --csv one row a value, each with
                the figures; with --json one object; with --blocks the
                distance of each block of A from B's at the same offset,
                as CSV rows or (--json) a JSON array
                  tallox --compare old.bin new.bin
                  tallox --compare --blocks=64K old.bin new.bin
  --offset N    count from byte N on (a stream skips N bytes); at or past
                the end the range is empty and the output says so
                  tallox --stats --offset 1M disk.img
  --length N    count at most N bytes
                  tallox --csv --offset 512 --length 4K disk.img
  --plot OUT    draw a picture into OUT as SVG: the counts as bars on a
                linear and a logarithmic scale, control codes, printable
                ASCII and 128-255 in their own colours, and the entropy of
                each block (as --blocks cuts them) along the file; alone,
                or beside one of the outputs above from the same count;
                OUT takes its name only once it is whole, and replaces
                only a picture this user owns and may write; OUT "-" is
                standard output, when no other output goes there; of
                one FILE only: with several, -r or --total it is refused
                  tallox --plot firmware.svg firmware.bin
                  tallox --stats --plot disk.svg --offset 1M disk.img
  --map OUT     draw the range into OUT as SVG along a Hilbert curve
                through 256 x 256 cells, each cell a run of consecutive
                bytes (as few as fill the cells), coloured by the class
                most of its bytes are of: 0x00, 0xFF, printable ASCII,
                other control codes, 0x80-0xFE; with a legend and the
                offsets where the curve starts, enters each quarter and
                ends; alone or beside an output above, of one FILE only,
                never over it; OUT takes its name once whole
                  tallox --map firmware-map.svg firmware.bin
  --map-by class | entropy
                with --map: colour each cell by its class (the default) or
                by the entropy of its bytes, 0 to 8 bits
                  tallox --map disk-map.svg --map-by entropy disk.img
  --report OUT  write one HTML page into OUT that needs nothing beside
                itself (no script, nothing fetched): the figures of
                --stats and of --pairs with the digits of their CSV and
                JSON, the picture of --plot, the block table (the first
                and last rows and those at an edge shown, the rest
                folded), the pairs as a 256 x 256 map on a log scale and
                the map of --map over the blocks; pointing at a bar or a
                square shows its value; light or dark as the reader
                asks, and it prints on A4; alone or beside an output
                above, of one FILE only, never over it, not with --map;
                OUT takes its name once whole, "-" is standard output
                when no other output goes there
                  tallox --report firmware.html firmware.bin
  --no-progress no progress line: otherwise a count of 256 MiB or more
                shows the bytes done, percent, rate and time left on
                standard error when that is a terminal, erased at the end;
                of several files, the bytes done across them and the rate
                  tallox --no-progress --csv disk.img > counts.csv
  FILE...       --csv, --stats, --json, --blocks with several FILEs: a
                result per file, in the order given, each named by its
                file: CSV rows led by a "file" column, one --stats text or
                CSV row per file, one JSON object a line (of --blocks, one
                a block, "file" first); a file that cannot be counted is
                one line on standard error, the others go on
                With --json, a file that cannot be counted is also one
                object {"file", "error", "exit"} at its place. When any
                failed, the last line on standard error is "N of M files
                failed".
                  tallox --csv *.bin
  --recursive, -r
                a FILE that is a directory stands for every regular file
                under it, entries in byte order; symbolic links, FIFOs,
                sockets and devices inside it are passed over (a link
                named as FILE is followed), and standard output's own
                file, with a warning
                  tallox --stats --csv -r firmware/
  --follow, -L  with -r, links inside trees are followed: a link to a
                file counts as that file, one to a directory is walked,
                each directory once, so no loop forms
                  tallox --total -r -L corpus/
  --files-from LIST
                the names in the file LIST ("-": standard input), one a
                line, after any FILE; each taken as a FILE is, but a FIFO
                or device there is passed over with a warning
                  find data -name '*.bin' | tallox --csv --files-from -
  --null, -0    with --files-from: each name in LIST ends with a NUL
                  find data -type f -print0 | tallox --total --files-from - -0
  --total       the sum over all files, and only that: the counts table
                (--csv, the default), the figures (--stats, as text or
                with --csv one row) or one JSON object (--json), each with
                the files counted and failed and the exact sums that
                --merge adds; not of --blocks
                  tallox --total -r corpus/
  --merge TOTAL...
                add totals written by --total --csv, --total --stats --csv
                or --total --json (one form in all), and write the total
                of the same form that one run over all their files gives
                  tallox --merge part1.json part2.json
  --help        write this text
  --version     write the product name, version and date
  --            end of options: the next argument is a file name
RANGE is --offset N, --length N or both; N and SIZE are bytes, with K, M
or G for 1024, 1024^2, 1024^3 times.

Kinds, the first rule that holds (HIGH as --edges takes it for the bytes
judged): empty; constant (one value); sparse (one value is 90 % of the
bytes or more); text (only 0x07-0x0D, 0x1B, 0x20-0x7E); random-like
(entropy HIGH or more, chi-square probability 1 % to 99 %: encrypted,
random, or the best compressors' output); compressed (entropy HIGH or
more, the probability outside that band); binary. Under 1,280 bytes the
chi-square test is unreliable: random-like and compressed are then
high-entropy. Deflate is told from random in blocks of 64K and more, not
reliably at 4K; LZMA output and encryption cannot be told apart.

When standard output is not a terminal, every screen is written as 25 lines
of text and a line holding a form feed; keys are then read from standard
input, and its end reads as Escape.

Exit status:
  0     Escape at the menu bar; --help, --version, an output done;
        with several files, every one counted (else the code of the
        first file that failed; of --merge, the first failure its JSON
        totals carry)
  1     no file named, or a wrong option
  2     no regular file under the name
  3     the file cannot be opened
  6     FILE "-": standard input is not open
  100   the file delivered less than its size
  154   the file could not be read
  160   standard output, a picture or the page could not be written
        (the count ends at once), or an output is one of the inputs
  203   not enough memory to count, even on one thread
  255   Ctrl-C
)";

// Starts from a new request, so a refusal carries none of the fields that judging had filled
// before the check failed.
CommandRequest refusal(std::string problem) {
  CommandRequest request;
  request.action = CommandAction::refuse;
  request.problem = std::move(problem);
  return request;
}

// What CLI11 reads, before it is judged.
struct Given {
  bool csv = false;
  bool stats = false;
  bool json = false;
  bool pairs = false;
  bool compare = false;
  bool fraction = false;
  bool help = false;
  bool version = false;
  bool noProgress = false;
  std::string plot;
  std::string map;
  std::string mapBy;
  std::string report;
  bool recursive = false;
  bool follow = false;
  bool total = false;
  bool merge = false;
  std::string filesFrom;
  bool null = false;
  std::string blocks;  // "auto" when given without a size
  std::string edges;   // "auto" when given without thresholds
  std::string offset;
  std::string length;
  std::vector<std::string> files;
  // Whether the option occurred, kept apart from its value: an empty string alone could not tell a
  // --plot with an empty name, which is refused, from no --plot at all.
  bool blocksGiven = false;
  bool edgesGiven = false;
  bool offsetGiven = false;
  bool lengthGiven = false;
  bool plotGiven = false;
  bool mapGiven = false;
  bool mapByGiven = false;
  bool reportGiven = false;
  bool filesFromGiven = false;
};

// CLI11's words for a refusal, in ours where we have them.
std::string problemOf(const CLI::ParseError& error, const std::vector<std::string>& arguments, CLI::App& app) {
  // CLI11 raises this for arguments it could not place. The scan finds the first one that looks
  // like an option and is not registered, so the user reads its name; when none is found, the
  // tests on CLI11's own text follow.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    for (const std::string& argument : arguments) {
      // What stands after -- is a file name, even with a leading dash.
      if (argument == "--") break;
      if (argument.size() > 1 && argument[0] == '-') {
        // Cuts a value off, so --foo=3 is reported as unknown option --foo. The size test above
        // keeps a lone "-", standard input, from being taken for an option.
        const std::string name = argument.substr(0, argument.find('='));
        if (app.get_option_no_throw(name) == nullptr) return "unknown option " + name;
      }
    }
  }
  // From here on the tests match the wording of CLI11's messages. If the library words them
  // differently, they no longer match and its own text is returned at the end, which is still a
  // refusal.
  std::string text = error.what();
  // Tested before the missing-value case below, so a message that CLI11 leads with this option's
  // name gets this answer whatever its rest says.
  if (text.starts_with("--files-from: ")) return "--files-from takes one list";
  const std::size_t override = text.find(" was given a disallowed flag override");
  // CLI11 gives the flag's name without dashes here, so they are put back: for --csv=1 the text
  // starts with "csv" and the answer is "--csv takes no value".
  if (override != std::string::npos) return "--" + text.substr(0, override) + " takes no value";
  const std::size_t colon = text.find(": ");
  if (text.starts_with("--") && colon != std::string::npos && text.ends_with(" missing")) {
    // Keeps the option's name in front of the colon and drops CLI11's description of the value:
    // --offset as the last argument gives "--offset needs a value".
    return text.substr(0, colon) + " needs a value";
  }
  return text;
}

bool read(const std::vector<std::string>& arguments, Given& given, std::string& problem) {
  // The options are bound to the fields of given, so parsing writes straight into it. On a false
  // return problem is set and given may be partly filled, so it must not be judged.
  CLI::App app;
  // Called without a name this removes CLI11's built-in help option, so that --help can be
  // registered below as a plain flag and answered with our own text.
  app.set_help_flag();
  // CLI11 lets a flag be given as --csv=false unless this is disabled. With it disabled such a
  // value is an error, which problemOf words as "takes no value".
  app.add_flag("--csv", given.csv)->disable_flag_override();
  app.add_flag("--stats", given.stats)->disable_flag_override();
  app.add_flag("--json", given.json)->disable_flag_override();
  app.add_flag("--pairs", given.pairs)->disable_flag_override();
  app.add_flag("--compare", given.compare)->disable_flag_override();
  app.add_flag("--fraction", given.fraction)->disable_flag_override();
  app.add_flag("--help", given.help)->disable_flag_override();
  app.add_flag("--version", given.version)->disable_flag_override();
  app.add_flag("--no-progress", given.noProgress)->disable_flag_override();
  // With TakeLast a repeated option is no error and the last value counts: --plot a.svg --plot
  // b.svg draws into b.svg. The pointer is kept to ask after parsing whether the option occurred.
  const CLI::Option* plot = app.add_option("--plot", given.plot)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  const CLI::Option* map = app.add_option("--map", given.map)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  const CLI::Option* mapBy =
      app.add_option("--map-by", given.mapBy)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  const CLI::Option* report =
      app.add_option("--report", given.report)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("-r,--recursive", given.recursive)->disable_flag_override();
  app.add_flag("-L,--follow", given.follow)->disable_flag_override();
  app.add_flag("--total", given.total)->disable_flag_override();
  app.add_flag("--merge", given.merge)->disable_flag_override();
  // Has no TakeLast, so CLI11's default holds and a second --files-from is an error: one list is
  // read, and dropping the other silently would lose names.
  const CLI::Option* filesFrom = app.add_option("--files-from", given.filesFrom);
  app.add_flag("-0,--null", given.null)->disable_flag_override();
  // A flag with a default text: plain --blocks stores "auto" and --blocks=4K stores "4K". Being a
  // flag it does not take the next argument, so in "--blocks disk.img" the name stays a FILE.
  const CLI::Option* blocks = app.add_flag("--blocks{auto}", given.blocks);
  const CLI::Option* edges = app.add_flag("--edges{auto}", given.edges);
  const CLI::Option* offset =
      app.add_option("--offset", given.offset)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  const CLI::Option* length =
      app.add_option("--length", given.length)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("FILE", given.files);
  // CLI11 reads "--blocks=" as "--blocks"; here it is a size left out,
  // and in "--edges=" the thresholds.
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  // The search ends at --, so a file that is really named --blocks= can still be given after it.
  if (std::find(arguments.begin(), end, "--blocks=") != end) {
    problem = "--blocks takes a byte count such as 4096 or 4K, not \"\"";
    return false;
  }
  if (std::find(arguments.begin(), end, "--edges=") != end) {
    problem = "--edges takes HIGH,LOW in bits per byte, such as 7.5,7, not \"\"";
    return false;
  }
  // Catches the one spelling with nothing after the equals sign. An empty name given as a separate
  // argument passes here and is refused in judge.
  if (std::find(arguments.begin(), end, "--plot=") != end) {
    problem = "--plot takes the name of the picture's file";
    return false;
  }
  if (std::find(arguments.begin(), end, "--map=") != end) {
    problem = "--map takes the name of the map's file";
    return false;
  }
  if (std::find(arguments.begin(), end, "--report=") != end) {
    problem = "--report takes the name of the page's file";
    return false;
  }
  // parse takes the last element as the first argument and changes the vector it is given. Working
  // on a reversed copy leaves arguments in typed order for the scan in problemOf.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    problem = problemOf(error, arguments, app);
    return false;
  }
  // The counts are filled by parse, and the option objects belong to the local app, so they have
  // to be read here, after the one and before the other ends.
  given.plotGiven = plot->count() > 0;
  given.mapGiven = map->count() > 0;
  given.mapByGiven = mapBy->count() > 0;
  given.reportGiven = report->count() > 0;
  given.filesFromGiven = filesFrom->count() > 0;
  given.blocksGiven = blocks->count() > 0;
  given.edgesGiven = edges->count() > 0;
  given.offsetGiven = offset->count() > 0;
  given.lengthGiven = length->count() > 0;
  return true;
}

// "--offset 4K" and the like; a refusal names the option and what it got.
bool sizeOf(const char* option, const std::string& text, std::optional<std::int64_t>& size, std::string& problem) {
  // size is assigned on failure too and is then empty; problem is touched only on failure.
  size = byteCountOf(text);
  if (!size) problem = std::string(option) + " takes a byte count such as 4096 or 4K, not \"" + text + "\"";
  return size.has_value();
}

// --merge: the totals to add, and no other option, as the form is theirs.
CommandRequest judgeMerge(const Given& given) {
  // A total brings its own form and range, so options that choose either are refused.
  // --no-progress is not tested here, as it stays meaningful and is passed on below.
  const bool alone = !given.csv && !given.stats && !given.json && !given.fraction && !given.plotGiven &&
                     !given.reportGiven && !given.recursive && !given.total && !given.blocksGiven &&
                     !given.offsetGiven && !given.lengthGiven && !given.filesFromGiven && !given.null;
  if (!alone) return refusal("--merge takes totals alone: their form is the output's");
  if (given.files.empty()) return refusal("--merge needs a TOTAL");
  CommandRequest request;
  request.action = CommandAction::mergeTotals;
  request.files = given.files;
  request.progress = !given.noProgress;
  return request;
}

// The output the options ask for, and what it may be combined with.
CommandRequest judge(const Given& given) {
  CommandRequest request;
  const bool blocks = given.blocksGiven;
  // Comes before the other checks, so --help is answered even beside options that contradict each
  // other, as long as CLI11 could read the line. With both given, help wins over the version.
  if (given.help || given.version) {
    request.action = given.help ? CommandAction::showHelp : CommandAction::showVersion;
    return request;
  }
  // Leaves before the checks on outputs, which would otherwise refuse a lone --merge for choosing
  // no output.
  if (given.merge) return judgeMerge(given);
  // Without a list there is nothing for the separator to end, since typed names arrive as whole
  // arguments.
  if (given.null && !given.filesFromGiven) return refusal("--null is the form of a --files-from list");
  // Must be refused here: NameList takes an empty list name to mean that there is no list, so the
  // names would silently be missing.
  if (given.filesFromGiven && given.filesFrom.empty()) return refusal("--files-from takes the name of a list");
  if (given.edgesGiven && !blocks) return refusal("--edges goes with --blocks");
  if (blocks && given.stats) return refusal("--blocks and --stats are two outputs: choose one");
  if (given.csv && given.json) return refusal("--csv and --json are two formats: choose one");
  if (given.compare) {
    // Pairs each option with its name so that one loop can word the refusals; the first match in
    // this order is the one reported. --blocks, --csv and --json are absent because a comparison
    // can use them, and --map is refused further down.
    for (const auto& [other, name] : {std::pair{given.stats, "--stats"},
                                      {given.pairs, "--pairs"},
                                      {given.total, "--total"},
                                      {given.recursive, "--recursive"},
                                      {given.fraction, "--fraction"},
                                      {given.plotGiven, "--plot"},
                                      {given.reportGiven, "--report"},
                                      {given.edgesGiven, "--edges"}}) {
      if (other) return refusal(std::string("--compare and ") + name + " do not go together");
    }
    // Counts the typed names alone, so names from a list cannot stand in for A or B.
    if (given.files.size() != 2) return refusal("--compare takes two files, A and B");
  }
  // The comparison is left out of this test because it has already refused --pairs and --stats
  // above.
  if (given.pairs && (blocks || given.stats)) {
    return refusal(std::string("--pairs and ") + (blocks ? "--blocks" : "--stats") + " are two outputs: choose one");
  }
  // The fraction column exists in the counts table alone, so --csv must be given and must not be
  // the format of another output: --stats --csv --fraction is refused, --total --csv --fraction
  // passes.
  if (given.fraction && (!given.csv || given.stats || blocks || given.pairs)) {
    return refusal("--fraction is a column of the --csv counts table");
  }
  // The name of the output that will hold standard output, for the messages below; null means none
  // chosen yet. More specific options come first, as --csv and --json may just be the format of
  // another: --stats --json is called --stats. --total alone is enough to count as an output.
  const char* output = given.compare ? "--compare"
                       : given.pairs ? "--pairs"
                       : blocks      ? "--blocks"
                       : given.stats ? "--stats"
                       : given.json  ? "--json"
                       : given.csv   ? "--csv"
                       : given.total ? "--total"
                                     : nullptr;
  const bool plot = given.plotGiven;
  if (plot && given.plot.empty()) return refusal("--plot takes the name of the picture's file");
  for (const auto& [option, value] : {std::pair{"--plot", &given.plot}, std::pair{"--report", &given.report},
                                      std::pair{"--offset", &given.offset}, std::pair{"--length", &given.length}}) {
    // CLI11 hands the next argument to an option that needs a value even when it looks like an
    // option. Without this test "--plot --csv a.bin" would draw into a file called --csv. A single
    // leading dash passes, as "-" is standard output for the picture and the page.
    if (value->starts_with("--")) return refusal(std::string(option) + " needs a value, not the option " + *value);
  }
  // Has to come before output is set to "--plot" below; after it, a lone --plot - would be refused
  // for clashing with itself.
  if (plot && given.plot == "-" && output != nullptr) {
    return refusal(std::string("--plot - writes the picture to standard output, which ") + output +
                   " writes to: name a file");
  }
  const bool report = given.reportGiven;
  if (report && given.report.empty()) return refusal("--report takes the name of the page's file");
  // Two things can already hold standard output: a text output or a picture sent to "-". A picture
  // going into a named file is no obstacle, so --plot a.svg --report - passes; that again needs
  // output to be still null for a lone picture.
  if (report && given.report == "-" && (output != nullptr || given.plot == "-")) {
    return refusal(std::string("--report - writes the page to standard output, which ") +
                   (output != nullptr ? output : "--plot -") + " writes to: name a file");
  }
  // From here a lone picture counts as the chosen output, which lets it pass the test for none
  // chosen and puts its name into the message about a missing FILE.
  if (output == nullptr && plot) output = "--plot";
  const bool map = given.mapGiven;
  if (map && given.map.empty()) return refusal("--map takes the name of the map's file");
  if (given.mapByGiven && !map) return refusal("--map-by is how --map colours its cells");
  if (given.mapByGiven && given.mapBy != "class" && given.mapBy != "entropy") {
    return refusal("--map-by takes class or entropy, not \"" + given.mapBy + "\"");
  }
  // The message names the first partner that applies, in the order plot, blocks, report, compare;
  // the last needs no test, since one of the four is known to be true. Text outputs such as
  // --stats may stand beside a map.
  if (map && (plot || blocks || given.compare || report)) {
    return refusal(std::string("--map and ") +
                   (plot     ? "--plot"
                    : blocks ? "--blocks"
                    : report ? "--report"
                             : "--compare") +
                   " do not go together: the map cuts the range into its own cells");
  }
  // Here the map has passed its own checks, and it counts as an output like the picture above. A
  // page follows by the same rule, so either is enough without a text output.
  if (output == nullptr && map) output = "--map";
  if (output == nullptr && report) output = "--report";
  // Reached with a bare modifier, such as --offset 4K a.bin: it says how to count and not what to
  // write.
  if (output == nullptr) {
    return refusal("no output chosen: --csv, --stats, --json, --blocks, --pairs, --plot, --map or --report");
  }
  // A list is enough without a FILE; whether it holds any names is not known at this point, as it
  // has not been opened.
  if (given.files.empty() && !given.filesFromGiven) return refusal(std::string(output) + " needs a FILE");
  // True when more than one file may be involved, judged by the options and not by how many names
  // turn up: -r with one FILE counts, since it may be a directory, and so does a list of one name.
  // A comparison is one result of its two files and is left out.
  const bool namedResults =
      !given.compare && (given.files.size() > 1 || given.filesFromGiven || given.recursive || given.total);
  if (blocks && given.total) return refusal("--blocks and --total are two outputs: choose one");
  // A picture, an edge list, a map and a page each describe one file, so any request that may
  // cover several is refused here, before something is counted.
  if (plot && namedResults) return refusal("--plot takes one FILE");
  if (given.edgesGiven && namedResults) return refusal("--edges takes one FILE");
  if (map && namedResults) return refusal("--map takes one FILE");
  if (report && namedResults) return refusal("--report takes one FILE");
  // Links are followed while walking a directory, which happens with --recursive alone.
  if (given.follow && !given.recursive) return refusal("--follow follows links in trees: it needs --recursive");
  std::string problem;
  std::optional<std::int64_t> offset;
  // Checked by whether the option was given and not by its text, so an empty --offset is refused
  // instead of being read as 0.
  if (given.offsetGiven && !sizeOf("--offset", given.offset, offset, problem)) return refusal(problem);
  request.offset = offset.value_or(0);
  // Written straight into the request. Without --length it stays empty, which differs from
  // --length 0: that is a valid count of no bytes.
  if (given.lengthGiven && !sizeOf("--length", given.length, request.length, problem)) {
    return refusal(problem);
  }
  // For "auto" blockBytes stays empty, so no size is fixed here; the word typed as --blocks=auto
  // has the same effect as --blocks.
  if (blocks && given.blocks != "auto") {
    if (!sizeOf("--blocks", given.blocks, request.blockBytes, problem)) return refusal(problem);
    // The size is known to be present here, since sizeOf returned true. The refusal quotes what
    // was typed, 16 or 1K, rather than the number made from it.
    if (*request.blockBytes < kSmallestBlock) {
      return refusal("--blocks takes a size of at least " + std::to_string(kSmallestBlock) + " bytes, not \"" +
                     given.blocks + "\"");
    }
  }
  if (given.edgesGiven) {
    if (given.edges != "auto") {
      // Yields none for text that is no valid pair of thresholds; the message states the range and
      // order that are asked for.
      const std::optional<EdgeThresholds> thresholds = edgeThresholdsOf(given.edges);
      if (!thresholds) {
        return refusal("--edges takes HIGH,LOW in bits per byte, 0 <= LOW <= HIGH <= 8, such as 7.5,7, not \"" +
                       given.edges + "\"");
      }
      // Set just when thresholds were typed. For plain --edges both keep the request's defaults,
      // and edges alone says that edges are wanted.
      request.edgeHigh = thresholds->high;
      request.edgeLow = thresholds->low;
    }
    request.edges = true;
  }
  // From here nothing is refused any more: the checks are done and the lines below copy the
  // choices into the request.
  request.files = given.files;
  request.filesFrom = given.filesFrom;
  // The byte that ends a name in the list. A NUL lets names contain line feeds, which the default
  // would split in two.
  request.listSeparator = given.null ? '\0' : '\n';
  request.recursive = given.recursive;
  request.followLinks = given.follow;
  request.total = given.total;
  request.namedResults = namedResults;
  // The opposite of total: results are written file by file or as one sum.
  request.eachFile = !given.total;
  request.fraction = given.fraction;
  request.plotFile = given.plot;
  request.mapFile = given.map;
  // An empty mapBy, when --map-by was not given, means class, the default; other words were
  // refused above.
  request.mapByEntropy = given.mapBy == "entropy";
  request.reportFile = given.report;
  request.progress = !given.noProgress;
  // --csv and --json cannot both be set here, so the order of the two tests does not matter. Text
  // is what remains, and the outputs in blocks below turn it into CSV.
  request.format = given.json ? Format::json : given.csv ? Format::csv : Format::text;
  if (given.compare) {
    // The actions are tested from the special to the general, much as output was chosen above,
    // because the later tests read --json and --csv as outputs and here they may be just the
    // format.
    request.action = CommandAction::writeComparison;
    request.comparedByBlocks = blocks;
    // Results by block come as rows or as a JSON array and have no text form, so CSV is the
    // default. A comparison of whole files keeps text.
    if (blocks && request.format == Format::text) request.format = Format::csv;
  } else if (given.pairs) {
    request.action = CommandAction::writePairs;
  } else if (blocks) {
    request.action = CommandAction::writeBlocks;
    if (request.format == Format::text) request.format = Format::csv;
  } else if (given.stats || given.json) {
    // --json without another output is the statistics as an object, so --json and --stats --json
    // ask for the same thing. --stats --csv ends here too and not at the counts table, because
    // this test comes first.
    request.action = CommandAction::writeStatistics;
  } else if (given.csv || given.total) {
    // --total without a form is a sum of the counts table. Its format stays text, while --csv sets
    // CSV, so the two requests differ in that field.
    request.action = CommandAction::writeCsv;
  } else {
    // What is left is a picture, a map or a page without a text output; plotFile, mapFile and
    // reportFile tell which.
    request.action = CommandAction::writePicture;
  }
  return request;
}

// A FILE of the two-argument "--csv FILE": a name, or "-".
bool isNoOption(const std::string& argument) { return argument == "-" || !argument.starts_with("-"); }

}  // namespace

// Reads decimal digits and then at most one of K, M and G, nothing else: a sign, a space, a small
// k or "4KB" yields none. For "4K" the loop stops at i = 1 with value 4, the letter gives shift
// 10, and 4 << 10 is 4096.
std::optional<std::int64_t> byteCountOf(const std::string& text) {
  std::int64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Tests before multiplying, as signed overflow is undefined. 9223372036854775807 still passes,
    // because its first 18 digits equal (INT64_MAX - 7) / 10; with a final 8 the limit is one
    // lower and the text is refused.
    if (value > (INT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // No digit was read: the text is empty, or starts with something else, as "K" and "-5" do.
  if (i == 0) return std::nullopt;
  int shift = 0;
  // Exactly one character is left after the digits, so it has to be a unit. With none left the
  // shift stays 0, and with more the text is refused.
  if (i + 1 == text.size()) {
    switch (text[i]) {
      case 'K': shift = 10; break;
      case 'M': shift = 20; break;
      case 'G': shift = 30; break;
      default: return std::nullopt;
    }
  } else if (i != text.size()) {
    return std::nullopt;
  }
  // The largest value that survives the shift: for G it is INT64_MAX >> 30 = 8589934591, so
  // 8589934591G is accepted and 8589934592G refused.
  if (value > (INT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

CommandRequest readCommandOptions(const std::vector<std::string>& arguments) {
  CommandRequest request;
  // No arguments give a request with its defaults, and so does a first argument that matches none
  // of the cases below, such as a plain file name.
  if (arguments.empty()) return request;
  const std::string& first = arguments[0];
  if (first == "--") {
    // Records that the leading -- is no file name, so the name is looked for one argument further
    // on.
    request.skippedArguments = 1;
  } else if (first == "--help") {
    // Decided by the first argument alone: "--help --nonsense" still shows the help. Further along
    // the line --help goes through CLI11, and an unknown option beside it is refused first.
    request.action = CommandAction::showHelp;
  } else if (first == "--version") {
    request.action = CommandAction::showVersion;
  } else if (first == "--csv" && arguments.size() == 2 && isNoOption(arguments[1])) {
    // The plain two-argument form is settled without CLI11, and the fields not set here keep the
    // request's defaults. "--csv --help" does not come here, as its second argument looks like an
    // option.
    request.action = CommandAction::writeCsv;
    request.files = {arguments[1]};
  } else if (first.starts_with("--") || first == "-r") {
    Given given;
    std::string problem;
    // given is judged just when read returned true; otherwise the problem it left becomes the
    // refusal. Of the short options, -r alone opens this path as a first argument; -L, -0 and the
    // rest are understood after another option.
    request = read(arguments, given, problem) ? judge(given) : refusal(problem);
  }
  return request;
}

std::string helpText() { return std::string(kHelp); }

std::string versionLine(const ProgramFacts& facts) {
  // The kernel's name is asked for at the time of the call, so the line tells which one this run
  // reports beside the product facts passed in.
  return facts.product + ", count kernel: " + count::countKernelName() + "\n";
}

}  // namespace script
