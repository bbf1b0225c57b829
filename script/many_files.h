// The counts of several inputs, or of whole trees, in one run: CSV rows
// that start with the input's name, and the total over all of them.
#pragma once

#include <string>
#include <vector>

#include "script/facts.h"

namespace script {

struct ManyFilesRequest {
  std::vector<std::string> files;  // host paths as given, "-" for standard input
  bool recursive = false;          // a directory stands for the regular files under it
  bool eachFile = true;            // a table per input
  bool total = false;              // the table of their sum
};

// Writes, with eachFile, "file,code,name,count" and for every input
// counted, in the order listed, its 256 rows, each led by its name as a
// CSV field; with total, then the sum over every input counted: as rows
// whose file field is empty after a table per input, else as --csv's own
// table. An input that cannot be counted is one line on standard error
// and nothing on standard output. Returns 0 when every input was counted,
// else the first failure's exit code; 160, and nothing more counted, when
// standard output could not be written.
int writeCsvOfEach(const ManyFilesRequest& request, const ProgramFacts& facts);

}  // namespace script
