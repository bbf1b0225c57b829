// The NEON packing path, built for AArch64, where every processor has
// NEON. Per 64 bytes four compares and three pairwise adds give a mask of
// the bytes to keep, and each 8 of them are gathered to the front by one
// TBL from the table of the 256 masks; runs of 64 bytes that hold only the
// value cost no more than the mask. It names intrinsics only, so that the
// tests also build it on SIMDe's portable stand-ins, which they include
// before it.
#ifndef SIMDE_ENABLE_NATIVE_ALIASES
#include <arm_neon.h>
#endif

#include <cstddef>
#include <cstdint>

#include "count/kept_positions.h"
#include "count/paths.h"

namespace count {
namespace {

// Each lane's bit within its 8-byte group, for folding compares to a mask.
alignas(16) constexpr std::uint8_t kLaneBits[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};

// Bit j of byte g is set when byte 8g + j of the 64 differs from the value.
std::uint64_t othersMask(const uint8x16x4_t& chunk, uint8x16_t repeated) {
  const uint8x16_t laneBits = vld1q_u8(kLaneBits);
  uint8x16_t bits[4];
  for (int i = 0; i < 4; ++i) bits[i] = vandq_u8(vmvnq_u8(vceqq_u8(chunk.val[i], repeated)), laneBits);
  // Each pairwise add halves the lanes per group: 8, 4, 2, then 1 byte per 8-byte group.
  const uint8x16_t quarters = vpaddq_u8(vpaddq_u8(bits[0], bits[1]), vpaddq_u8(bits[2], bits[3]));
  const uint8x16_t groups = vpaddq_u8(quarters, quarters);
  return vgetq_lane_u64(vreinterpretq_u64_u8(groups), 0);
}

}  // namespace

std::size_t packOthersNeon(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  const uint8x16_t repeated = vdupq_n_u8(value);
  std::size_t packed = 0;
  for (std::size_t i = 0; i < length; i += 64) {
    const uint8x16x4_t chunk = vld1q_u8_x4(bytes + i);
    const std::uint64_t others = othersMask(chunk, repeated);
    if (others == 0) continue;
    for (int group = 0; group < 8; ++group) {
      const unsigned mask = others >> (8 * group) & 0xFF;
      const uint8x16_t sixteen = chunk.val[group / 2];
      const uint8x8_t eight = group % 2 == 0 ? vget_low_u8(sixteen) : vget_high_u8(sixteen);
      vst1_u8(out + packed, vtbl1_u8(eight, vld1_u8(kKeptPositions.of[mask])));
      packed += static_cast<std::size_t>(__builtin_popcount(mask));
    }
  }
  return packed;
}

}  // namespace count
