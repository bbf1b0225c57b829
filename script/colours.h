// The pictures' colours: a point along a ramp of colour stops, and a
// colour as SVG spells it.
#pragma once

#include <span>
#include <string>

#include "script/png.h"

namespace script {

// The colour at `share` (clamped to 0..1) of the way along `stops`, each
// channel interpolated between the two stops it falls between; at least
// two stops.
Rgb colourAlong(std::span<const Rgb> stops, double share);

// "#rrggbb".
std::string hexColour(const Rgb& rgb);

}  // namespace script
