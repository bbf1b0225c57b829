// The NEON packing path built on SIMDe's portable intrinsics, so that its
// logic is tested on CPUs other than ARM as well.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <gtest/gtest.h>
#include <simde/arm/neon.h>

// This one after the intrinsics it names.
#include "count/pack_others_neon.h"
#include "tests/count_kernel_checks.h"

namespace {

std::size_t portableNeon(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  return count::packOthersNeonLoop(bytes, length, value, out);
}

TEST(PortableCountPaths, NeonPacksTheOtherBytes) { count_kernel_checks::expectPacksTheOtherBytes(portableNeon); }

TEST(PortableCountPaths, NeonCountsAsThePlainLoop) { count_kernel_checks::expectCountsOfThePlainLoop(portableNeon); }

}  // namespace
