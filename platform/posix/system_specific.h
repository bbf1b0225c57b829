// What the POSIX back end asks of the system beneath it beyond POSIX:
// linux.cpp answers on Linux, posix_only.cpp on every other system.
#pragma once

namespace platform::posix {

// How many processors this process may run on, by its affinity set; 0
// when the system does not say.
int affinityProcessorCount();

}  // namespace platform::posix
