// --report OUT: every figure and picture of one count in one HTML page,
// written as the picture of --plot is: the file made before the count,
// never over an input nor over a file that holds no picture or page, and
// named only once whole.
#pragma once

#include <string>

#include "platform/host.h"
#include "script/block_table.h"
#include "script/hilbert_map.h"
#include "script/plot.h"
#include "script/source.h"

namespace script {

// What the count must give a report: its blocks (at the size --blocks
// takes), the sums of the figures and the pairs, added to `source`.
void askForReport(SourceRequest& source, const std::optional<std::int64_t>& blockBytes);

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // 0, or the failure reported ("tallox: OUT: cannot write: reason") and
  // 160; OUT "-" is standard output.
  int create(const std::string& outPath);
  // Each block of the count, in file order.
  void addBlock(const BlockRecord& block);
  // The page written and named: 0, or the failure reported and 160.
  int finish(const Counted& counted);

 private:
  std::string outPath_;
  platform::host::NewFile file_;
  PlotBlocks plot_;
  MapCells cells_;
  BlockTable table_;
};

}  // namespace script
