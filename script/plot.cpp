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
  if (outPath == kPictureToStandardOutput) return 0;
  if (platform::host::pathKind(outPath) == platform::host::PathKind::other) {
    return report(outPath, "cannot write: not a regular file", platform::kDeviceWriteFault);
  }
  const std::uint16_t error = platform::host::createNewFile(outPath, file_);
  return error == 0 ? 0 : failure(error);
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
  if (outPath_ == kPictureToStandardOutput) {
    return platform::host::writeStandardOutput(svgPicture(input))
               ? 0
               : report("standard output", "write error", platform::kDeviceWriteFault);
  }
  std::uint16_t error = platform::host::writeNewFile(file_, svgPicture(input));
  if (error == 0) error = platform::host::keepNewFile(file_);
  return error == 0 ? 0 : failure(error);
}

}  // namespace script
