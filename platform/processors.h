// How many processors the calling process may run on.
#pragma once

namespace qx::plat {

// The processors in the process's affinity mask (what `taskset` or a container leaves it), at least 1;
// the machine's online processors when the mask cannot be read.
int UsableProcessorCount();

}  // namespace qx::plat
