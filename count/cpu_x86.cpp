// What the x86 processor is and has, asked once per question.
#include "count/cpu_x86.h"

namespace count {

bool cpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

bool cpuHasAvx512Vbmi2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt");
}

bool cpuIsAmd() {
  __builtin_cpu_init();
  return __builtin_cpu_is("amd");
}

// CPUID leaf 1: the base family, plus the extended one when the base is 15.
unsigned cpuFamily() {
  unsigned eax = 1, ebx = 0, ecx = 0, edx = 0;
  __asm__("cpuid" : "+a"(eax), "=b"(ebx), "+c"(ecx), "=d"(edx));
  const unsigned base = eax >> 8 & 0xF;
  return base == 0xF ? base + (eax >> 20 & 0xFF) : base;
}

}  // namespace count
