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

bool cpuIsZen3() {
  __builtin_cpu_init();
  return __builtin_cpu_is("znver3");
}

}  // namespace count
