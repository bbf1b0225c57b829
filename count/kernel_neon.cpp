// The NEON packing path, built for AArch64, where every processor has NEON.
#include <arm_neon.h>

#include "count/pack_paths.h"
#include "count/pack_others_neon.h"

namespace count {

std::size_t packOthersNeon(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  return packOthersNeonLoop(bytes, length, value, out);
}

}  // namespace count
