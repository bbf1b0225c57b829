// What the slots of a pass with blocks may hold in all: each keeps a run's
// partial blocks and the figures of its whole ones until the run is taken,
// so fewer fit when the blocks are small.
#include "count/stretch_slots.h"

#include <algorithm>
#include <cstddef>

#include "count/engine.h"
#include "count/stretch_tally.h"

namespace count {
namespace {

constexpr std::size_t kSlotRoomBytes = std::size_t{3} << 20;

}  // namespace

std::int64_t slotsFor(std::int64_t blockBytes, std::size_t blockRecordBytes, std::int64_t fewest) {
  if (blockBytes == 0) return kRunSlots;
  const auto blocksPerRun = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(kRunBytes) / blockBytes + 1, kRunBytes));
  const std::size_t perSlot = sizeof(StretchTally) + sizeof(StretchBlocks) + blocksPerRun * blockRecordBytes;
  return std::clamp(static_cast<std::int64_t>(kSlotRoomBytes / perSlot), fewest, kRunSlots);
}

}  // namespace count
