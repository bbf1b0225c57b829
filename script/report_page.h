// The page of --report: one HTML document that needs nothing beside
// itself (no script, nothing fetched; a policy in it forbids both), the
// figures in a table with the digits of the CSV outputs, the pictures
// inline as SVG, readable light or dark and printable on A4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/pair_figures.h"
#include "script/results.h"

namespace script {

struct ReportInput {
  RangeFacts range;
  Statistics statistics;
  PairFigures pairs;
  std::int64_t blockBytes = 0;
  std::string_view bytesPicture;  // the SVG documents, an XML declaration ahead of each or not
  std::string_view pairsPicture;
  std::string_view mapPicture;
  std::string_view blockTable;  // HTML
};

std::string reportHtml(const ReportInput& input);

}  // namespace script
