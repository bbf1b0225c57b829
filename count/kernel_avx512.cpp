// The AVX-512 packing path; this file alone is compiled for AVX-512 VBMI2.
#include <immintrin.h>

#include "count/pack_paths.h"
#include "count/pack_others_avx512.h"

namespace count {

std::size_t packOthersAvx512(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  return packOthersAvx512Loop(bytes, length, value, out);
}

}  // namespace count
