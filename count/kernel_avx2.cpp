// The AVX2 packing path; of the packing paths, this file alone is compiled
// for AVX2.
#include <immintrin.h>

#include "count/pack_paths.h"
#include "count/pack_others_avx2.h"

namespace count {

std::size_t packOthersAvx2(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  return packOthersAvx2Loop(bytes, length, value, out);
}

}  // namespace count

