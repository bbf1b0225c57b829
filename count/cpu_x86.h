// What the x86 processor the program runs on has, for choosing a packing
// path; built only for x86 targets and without their vector options, so
// that it runs on any of them.
#pragma once

namespace count {

bool cpuHasAvx2();
bool cpuHasAvx512Vbmi2();

}  // namespace count
