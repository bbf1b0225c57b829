// How many stretch tallies a pass may keep waiting in slots at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace count {

// Enough for every thread of a pass, whatever its blocks cost.
constexpr std::int64_t kFewestSlots = 32;

// For blocks of `blockBytes` (0: no blocks), each kept in a slot as
// `blockRecordBytes` (its figures or its row): as many as a few MiB hold,
// at least `fewest` and at most the engine's kRunSlots.
std::int64_t slotsFor(std::int64_t blockBytes, std::size_t blockRecordBytes, std::int64_t fewest);

}  // namespace count
