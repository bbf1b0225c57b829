// The answers of the POSIX back end on systems other than Linux, where
// POSIX alone is assumed.
#include "platform/posix/affinity.h"

namespace platform::posix {

// POSIX has no affinity set to ask; the online processors stand for it.
int affinityProcessorCount() { return 0; }

}  // namespace platform::posix
