// The NEON packing path built on SIMDe's portable intrinsics, so that its
// logic is tested on CPUs other than ARM as well: the path's own file,
// compiled here on the stand-ins under a name of its own.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <gtest/gtest.h>
#include <simde/arm/neon.h>

#define packOthersNeon portableNeon
#include "count/pack_neon.cpp"
#undef packOthersNeon
#include "tests/support/count_kernel_checks.h"

namespace {

using count::portableNeon;

TEST(PortableCountPaths, NeonPacksTheOtherBytes) { count_kernel_checks::expectPacksTheOtherBytes(portableNeon); }

TEST(PortableCountPaths, NeonCountsAsThePlainLoop) {
  count_kernel_checks::expectCountsOfThePlainLoop(
      count_kernel_checks::pathWith(portableNeon, {count::countBytesEightTables, 8, nullptr}));
}

}  // namespace
