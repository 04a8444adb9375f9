// The sending side of the simulator's control request (sim/trouble_control.h), for the daemon's own
// commands and for tests.
#pragma once

#include <cstdint>
#include <string>

namespace qx::sim {

// Sends `request` to the simulator listening at `socketPath` and waits at most `timeoutMs` real
// milliseconds for its answer. True when the simulator did it; `reply` holds its answer, or why the
// request failed (the simulator's reason, or that none answers at the path and why).
bool SendControlRequest(const std::string& socketPath, const std::string& request, std::string* reply,
                        uint32_t timeoutMs = 10000);

}  // namespace qx::sim
