// The picture's file: created before the count, named once written.
#include "script/plot.h"

#include "platform/rules/dos_errors.h"
#include "script/messages.h"
#include "script/svg.h"

namespace script {

PictureFile::~PictureFile() {
  if (file_.handle != platform::host::kNoFile) platform::host::discardNewFile(file_);
}

int PictureFile::failure(std::uint16_t error) {
  return report(outPath_, "cannot write: " + std::string(errorText(error)), platform::kDeviceWriteFault);
}

int PictureFile::create(const std::string& outPath) {
  outPath_ = outPath;
  if (platform::host::pathKind(outPath) == platform::host::PathKind::other) {
    return report(outPath, "cannot write: not a regular file", platform::kDeviceWriteFault);
  }
  const std::uint16_t error = platform::host::createNewFile(outPath, file_);
  return error == 0 ? 0 : failure(error);
}

// More edges than a picture can label are counted, not kept.
constexpr std::size_t kMostEdges = 64;

void PictureFile::addBlock(const BlockRecord& block) {
  line_.addBlock(block.offset, block.length, block.entropyBits, block.kind);
  if (!edgeFinder_) edgeFinder_.emplace(defaultEdgeThresholds(block.length));
  if (const std::optional<Edge> edge = edgeFinder_->next(block)) {
    if (edges_.size() < kMostEdges) {
      edges_.push_back(*edge);
    } else {
      ++edgesLeftOut_;
    }
  }
}

int PictureFile::finish(const RangeFacts& range, const ByteCounts& counts, std::int64_t blockBytes) {
  PlotInput input;
  input.fileName = range.name;
  input.size = range.length;
  input.offset = range.offset;
  input.pastEnd = range.pastEnd;
  input.counts = counts;
  input.entropy = line_.spans();
  input.blockBytes = blockBytes;
  input.blocksPerSpan = line_.blocksPerSpan();
  input.edges = edges_;
  input.edgesLeftOut = edgesLeftOut_;
  std::uint16_t error = platform::host::writeNewFile(file_, svgPicture(input));
  if (error == 0) error = platform::host::keepNewFile(file_);
  return error == 0 ? 0 : failure(error);
}

}  // namespace script
