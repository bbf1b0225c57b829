// The page's parts made from what the count heard: the --plot picture, the
// map at a side its cells fill, the pair map and the block table.
#include "script/report.h"

#include "script/messages.h"
#include "script/pair_map.h"
#include "script/pairs_print.h"
#include "script/report_page.h"
#include "script/statistics.h"
#include "script/svg.h"

namespace script {
namespace {

// The smallest side, a power of two, whose square holds `cells` cells: a
// range of few blocks fills a coarse map instead of a corner of a fine one.
int sideFor(std::size_t cells) {
  int side = 2;
  while (static_cast<std::size_t>(side) * static_cast<std::size_t>(side) < cells) side *= 2;
  return side;
}

}  // namespace

void askForReport(SourceRequest& source, const std::optional<std::int64_t>& blockBytes) {
  source.blocks = true;
  source.blockBytes = blockBytes;
  source.serial = true;
  source.monteCarlo = true;
  source.pairs = true;
}

ReportFile::~ReportFile() {
  if (file_.handle != platform::host::kNoFile) platform::host::discardNewFile(file_);
}

int ReportFile::create(const std::string& outPath) {
  outPath_ = outPath;
  return outPath == kPictureToStandardOutput ? 0 : createPictureFile(outPath, file_);
}

void ReportFile::addBlock(const BlockRecord& block) {
  const std::optional<Edge> edge = plot_.addBlock(block);
  cells_.addBlock(block);
  table_.add(block, edge ? std::optional(edge->direction) : std::nullopt);
}

int ReportFile::finish(const Counted& counted) {
  PlotInput plot = plot_.input(counted.range, counted.counts, counted.blockBytes);
  plot.logBarsTitled = true;
  MapInput map;
  map.fileName = counted.range.name;
  map.range = counted.range;
  map.cells = cells_.cells();
  map.cellBytes = counted.blockBytes * cells_.blocksPerCell();
  map.side = sideFor(map.cells.size());
  map.titledSquares = true;
  const std::string bytesPicture = svgPicture(plot);
  const std::string pairsPicture = pairMapSvg(pairsOf(counted));
  const std::string mapPicture = mapSvg(map);
  const std::string blockTable = table_.html();
  ReportInput page;
  page.range = counted.range;
  page.statistics = statisticsOf(counted.counts, counted.serial, counted.monteCarlo);
  page.pairs = pairFiguresOf(pairsOf(counted));
  page.blockBytes = counted.blockBytes;
  page.bytesPicture = bytesPicture;
  page.pairsPicture = pairsPicture;
  page.mapPicture = mapPicture;
  page.blockTable = blockTable;
  const std::string html = reportHtml(page);
  if (outPath_ == kPictureToStandardOutput) return writeOrReport(html);
  return keepPictureFile(file_, outPath_, html);
}

}  // namespace script
