// How many processors the host lets this process run on.
#pragma once

namespace platform {

// The processors in this process's affinity set (what taskset leaves it);
// every online processor when the set cannot be read. At least 1.
int usableProcessorCount();

}  // namespace platform
