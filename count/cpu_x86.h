// What the x86 processor the program runs on is and has, for choosing a
// path; built only for x86 targets and without their vector options, so
// that it runs on any of them.
#pragma once

namespace count {

bool cpuHasAvx2();
bool cpuHasAvx512Vbmi2();

// Whether it is AMD's, and whether one of its Zen 3 cores.
bool cpuIsAmd();
bool cpuIsZen3();

}  // namespace count
