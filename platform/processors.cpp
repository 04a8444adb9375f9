/*
 * Counts the processors this process may run on from its affinity mask, falling back to the online
 * count, and never below 1.
 */
#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

namespace qx::plat {

int UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    // An empty mask falls through to the online count rather than returning 0.
    if (count > 0) return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace qx::plat
