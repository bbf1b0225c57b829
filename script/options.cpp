// The host-side options: usage, version line, CSV counts.
#include "script/options.h"

#include "count/kernel.h"
#include "platform/dos_errors.h"
#include "platform/host.h"
#include "script/csv.h"
#include "script/messages.h"

namespace script {
namespace {

constexpr std::string_view kHelp = R"(Usage: tallox FILE
       tallox --csv FILE...
       tallox --csv --recursive DIR...
       tallox --total [--csv] [--recursive] FILE...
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

Options, the first of them as the first argument:
  --csv FILE    no screen, no keys: write "code,name,count" and one row per
                byte value to standard output; FILE "-" is standard input
  --csv FILE... several FILEs: "file,code,name,count", each file's rows led
                by its name, in the order given; a file that cannot be
                counted is one line on standard error, the others go on
  --recursive, -r
                a FILE that is a directory stands for every regular file
                under it, entries in byte order; links to directories,
                FIFOs, sockets and devices inside it are passed over
  --total       one more table, the sum over all files (rows with an empty
                file field); without --csv, only that table
  --help        write this text
  --version     write the product name, version and date
  --            end of options: the next argument is a file name

When standard output is not a terminal, every screen is written as 25 lines
of text and a line holding a form feed; keys are then read from standard
input, and its end reads as Escape.

Exit status:
  0     Escape at the menu bar; --help, --version, --csv done, every
        file counted (with several files: else the code of the first
        file that failed)
  1     no file named, or a wrong option
  2     no regular file under the name
  3     the file cannot be opened
  6     --csv -: standard input is not open
  100   the file delivered less than its size
  154   the file could not be read
  160   standard output could not be written
  203   not enough memory to count, even on one thread
  255   Ctrl-C
)";

CommandRequest refusal(std::string problem) {
  CommandRequest request;
  request.action = CommandAction::refuse;
  request.problem = std::move(problem);
  return request;
}

// Reads the counting options and FILEs after the first argument.
CommandRequest countRequest(const std::vector<std::string>& arguments) {
  CommandRequest request;
  request.action = CommandAction::writeCsv;
  ManyFilesRequest& counting = request.counting;
  bool csv = false;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      counting.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--csv") {
      csv = true;
    } else if (argument == "--total") {
      counting.total = true;
    } else if (argument == "--recursive" || argument == "-r") {
      counting.recursive = true;
    } else {
      return refusal("unknown option " + argument);
    }
  }
  if (counting.files.empty()) return refusal(arguments[0] + " needs a FILE");
  // --total alone asks for the sum only; --recursive alone, for a table each.
  counting.eachFile = csv || !counting.total;
  return request;
}

bool write(std::string_view text) { return platform::host::writeStandardOutput(text); }

// One FILE's table as it always was; any more, or a tree or a total, as
// rows named by their files.
int writeCounts(const ManyFilesRequest& counting, const ProgramFacts& facts) {
  if (counting.files.size() == 1 && !counting.recursive && !counting.total) {
    return writeCsvCounts(counting.files[0], facts);
  }
  return writeCsvOfEach(counting, facts);
}

}  // namespace

CommandRequest readCommandOptions(const std::vector<std::string>& arguments) {
  CommandRequest request;
  if (arguments.empty()) return request;
  const std::string& first = arguments[0];
  if (first == "--") {
    request.skippedArguments = 1;
  } else if (first == "--help") {
    request.action = CommandAction::showHelp;
  } else if (first == "--version") {
    request.action = CommandAction::showVersion;
  } else if (first == "--csv" || first == "--total" || first == "--recursive") {
    request = countRequest(arguments);
  } else if (first.starts_with("--")) {
    request = refusal("unknown option " + first);
  }
  return request;
}

int carryOut(const CommandRequest& request, const ProgramFacts& facts) {
  switch (request.action) {
    case CommandAction::showHelp: return write(helpText()) ? 0 : platform::kDeviceWriteFault;
    case CommandAction::showVersion: return write(versionLine(facts)) ? 0 : platform::kDeviceWriteFault;
    case CommandAction::writeCsv: return writeCounts(request.counting, facts);
    case CommandAction::refuse: return refuseCommandLine(request.problem);
    case CommandAction::runScreen: break;
  }
  return 1;
}

std::string helpText() { return std::string(kHelp); }

std::string versionLine(const ProgramFacts& facts) {
  return facts.product + ", count kernel: " + count::countKernelName() + "\n";
}

}  // namespace script
