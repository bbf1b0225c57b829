// The picture's file: created before the count, named once written.
#include "script/plot.h"

#include "platform/rules/dos_errors.h"
#include "script/messages.h"
#include "script/svg.h"

namespace script {

namespace {

// Whether a file may be replaced by a picture: empty, or beginning as SVG
// does ("<", after any blanks), so that a FILE typed where OUT goes, the
// two swapped, is not lost. One that cannot be read is left to the
// creation to judge.
bool holdsAPictureOrNothing(const std::string& path) {
  platform::host::FileHandle file = platform::host::kNoFile;
  if (platform::host::openHostRegularFile(path, file) != 0) return true;
  char start[64];
  std::int64_t got = 0;
  const std::uint16_t error = platform::host::readSome(file, start, sizeof start, got);
  platform::host::closeFile(file);
  if (error != 0) return true;
  const std::string_view head(start, static_cast<std::size_t>(got));
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos || head[first] == '<';
}

int pictureWriteFailure(const std::string& outPath, std::uint16_t error) {
  return report(outPath, "cannot write: " + std::string(errorText(error)), platform::kDeviceWriteFault);
}

}  // namespace

// Makes the picture's file in two steps around the count: create opens it first, so a bad path is
// refused before any counting, and finish draws the gathered blocks and totals into it. If the
// count fails in between, the destructor discards the file while its handle is still set.
PictureFile::~PictureFile() {
  if (file_.handle != platform::host::kNoFile) platform::host::discardNewFile(file_);
}

int createPictureFile(const std::string& outPath, platform::host::NewFile& file) {
  const platform::host::PathKind kind = platform::host::pathKind(outPath);
  if (kind == platform::host::PathKind::other) {
    return report(outPath, "cannot write: not a regular file", platform::kDeviceWriteFault);
  }
  if (kind == platform::host::PathKind::regularFile && !holdsAPictureOrNothing(outPath)) {
    return report(outPath, "cannot write: it holds no picture, which the new one would replace",
                  platform::kDeviceWriteFault);
  }
  const std::uint16_t error = platform::host::createNewFile(outPath, file);
  return error == 0 ? 0 : pictureWriteFailure(outPath, error);
}

int keepPictureFile(platform::host::NewFile& file, const std::string& outPath, std::string_view text) {
  std::uint16_t error = platform::host::writeNewFile(file, text);
  if (error == 0) error = platform::host::keepNewFile(file);
  return error == 0 ? 0 : pictureWriteFailure(outPath, error);
}

int PictureFile::create(const std::string& outPath) {
  outPath_ = outPath;
  return outPath == kPictureToStandardOutput ? 0 : createPictureFile(outPath, file_);
}

// More edges than a picture can label are counted, not kept.
constexpr std::size_t kMostEdges = 64;

std::optional<Edge> PlotBlocks::addBlock(const BlockRecord& block) {
  line_.addBlock(block.offset, block.length, block.entropyBits, block.kind);
  if (!edgeFinder_) edgeFinder_.emplace(defaultEdgeThresholds(block.length));
  const std::optional<Edge> edge = edgeFinder_->next(block);
  if (edge) {
    if (edges_.size() < kMostEdges) {
      edges_.push_back(*edge);
    } else {
      ++edgesLeftOut_;
    }
  }
  return edge;
}

PlotInput PlotBlocks::input(const RangeFacts& range, const ByteCounts& counts, std::int64_t blockBytes) const {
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
  return input;
}

int PictureFile::finish(const RangeFacts& range, const ByteCounts& counts, std::int64_t blockBytes) {
  const std::string picture = svgPicture(blocks_.input(range, counts, blockBytes));
  if (outPath_ == kPictureToStandardOutput) return writeOrReport(picture);
  return keepPictureFile(file_, outPath_, picture);
}

}  // namespace script
