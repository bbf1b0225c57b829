// Plain stand-ins for the AVX-512 intrinsics that SIMDe lacks, on SIMDe's
// types and under the intrinsics' own names, as SIMDe names its others.
#pragma once

#include <simde/x86/avx512.h>

#include <cstdint>

namespace simde_reference {

// The bytes of `a` whose bit in `keep` is set, packed to the front; zeros after them.
inline simde__m512i maskzCompressEpi8(std::uint64_t keep, simde__m512i a) {
  unsigned char in[64];
  unsigned char out[64] = {};
  simde_mm512_storeu_si512(in, a);
  int kept = 0;
  for (int i = 0; i < 64; ++i) {
    if (keep >> i & 1) out[kept++] = in[i];
  }
  return simde_mm512_loadu_si512(out);
}

}  // namespace simde_reference

#define _mm512_maskz_compress_epi8 simde_reference::maskzCompressEpi8
