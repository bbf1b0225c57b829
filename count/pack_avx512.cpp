// The AVX-512 packing path; this file alone is compiled for AVX-512 VBMI2.
// Per 64 bytes one compare and one VPCOMPRESSB, which runs of 64 bytes
// that hold only the value skip. It names intrinsics only, so that the
// tests also build it on SIMDe's portable stand-ins, which they include
// before it.
#ifndef SIMDE_ENABLE_NATIVE_ALIASES
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "count/paths.h"

namespace count {

std::size_t packOthersAvx512(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  const __m512i repeated = _mm512_set1_epi8(static_cast<char>(value));
  std::size_t packed = 0;
  for (std::size_t i = 0; i < length; i += 64) {
    const __m512i chunk = _mm512_loadu_si512(bytes + i);
    const std::uint64_t others = ~static_cast<std::uint64_t>(_mm512_cmpeq_epi8_mask(chunk, repeated));
    if (others == 0) continue;
    _mm512_storeu_si512(out + packed, _mm512_maskz_compress_epi8(others, chunk));
    packed += static_cast<std::size_t>(__builtin_popcountll(others));
  }
  return packed;
}

}  // namespace count
