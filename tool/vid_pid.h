// The vendor and product id of a hardware-ID text ("...USB\VID_7F3E&PID_2140..." in any letter case).
#pragma once

#include <cstdint>

namespace qx::tool {

// `vidPid` receives {vendor id, product id}; false for a null or empty text or one without the ids.
bool GetVidPidFromDeviceId(const char* hardwareId, uint16_t* vidPid);

}  // namespace qx::tool
