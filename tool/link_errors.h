// The result codes the tool's printer link and command set leave as their last error.
#pragma once

#include <cstdint>

namespace qx::tool {

inline constexpr int32_t kErrorNone = 0;
// A pipe already open on an open request, Qormant refused the vendor id, a handle not open on a
// transfer, or a reply that does not match.
inline constexpr int32_t kErrorSomething = 1;
inline constexpr int32_t kErrorDeviceNotFound = 100;  // a pipe could not be opened
inline constexpr int32_t kErrorBusy = 101;            // a failed, short or timed-out transfer
inline constexpr int32_t kErrorParam = 201;           // a deck the information request does not know
inline constexpr int32_t kErrorTimeout = 203;         // the printer stayed busy after its wake-up

}  // namespace qx::tool
