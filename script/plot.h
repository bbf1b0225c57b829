// --plot OUT: the picture of a count, written to a new file that takes
// its name only once it is whole, so that a failed or interrupted run
// leaves no part of a picture and the old one, if any, as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"
#include "script/edges.h"
#include "script/entropy_line.h"
#include "script/results.h"
#include "script/svg.h"

namespace script {

// The OUT that stands for standard output, which then holds the picture
// alone.
constexpr std::string_view kPictureToStandardOutput = "-";

// The new file of a picture at `outPath`, made before the count so that a
// path no picture can go to stops the run before it starts: 0, or the
// failure reported ("tallox: OUT: cannot write: reason") and its exit
// code, 160. A file there is replaced only if it holds a picture or
// nothing.
int createPictureFile(const std::string& outPath, platform::host::NewFile& file);
// The picture's `text` written into the file made for it and the file
// given its name: 0, or the failure reported and 160.
int keepPictureFile(platform::host::NewFile& file, const std::string& outPath, std::string_view text);

// What the picture draws of the blocks, heard in file order: the entropy
// line and the edges the default thresholds find, the first kMostEdges
// kept and the rest counted.
class PlotBlocks {
 public:
  // The edge at this block, if any.
  std::optional<Edge> addBlock(const BlockRecord& block);
  // The picture's input of the count; valid while this lives.
  PlotInput input(const RangeFacts& range, const ByteCounts& counts, std::int64_t blockBytes) const;

 private:
  EntropyLine line_;
  std::optional<EdgeFinder> edgeFinder_;  // made at the first block, from its size
  std::vector<Edge> edges_;               // the first kMostEdges
  std::int64_t edgesLeftOut_ = 0;
};

class PictureFile {
 public:
  PictureFile() = default;
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // Before the count, so that a path no picture can go to stops the run
  // before it starts: 0, or the failure reported ("tallox: OUT: cannot
  // write: reason") and its exit code, 160.
  int create(const std::string& outPath);
  // Each block of the count, in file order.
  void addBlock(const BlockRecord& block) { blocks_.addBlock(block); }
  // The picture of the count written and given its name: 0, or the
  // failure reported and 160.
  int finish(const RangeFacts& range, const ByteCounts& counts, std::int64_t blockBytes);

 private:
  std::string outPath_;
  platform::host::NewFile file_;
  PlotBlocks blocks_;
};

}  // namespace script
