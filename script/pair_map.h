// The pairs of neighbouring bytes of a range as one SVG picture: 256 x 256
// cells, the first byte down and the second across, each shaded by the
// logarithm of its count, with a titled square over each 8 x 8 of them.
#pragma once

#include <string>

#include "count/pair_tally.h"

namespace script {

// The picture, well-formed XML with no declaration, to sit in a page.
std::string pairMapSvg(const count::PairTable& pairs);

}  // namespace script
