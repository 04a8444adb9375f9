/*
 * Supplies the default behaviour of Family: nothing happens on bulk-in polls, and the I/O-control
 * handler answers only the device-ID request, using the function's own device-ID text or else the
 * model's.
 */
#include "sim/family.h"

#include "platform/clock.h"

namespace qx::sim {

uint32_t FamilyContext::nowTicks() const { return plat::GetTickCount(); }

void Family::OnBulkInRead(uint32_t, FamilyContext&) {}

std::string Family::DeviceIdText(const FamilyContext& context) const {
  const std::string& own = context.identity().deviceId;
  return own.empty() ? ModelDeviceIdText() : own;
}

bool Family::OnIoControl(uint32_t code, std::span<const uint8_t>, uint32_t, std::vector<uint8_t>* output,
                         FamilyContext& context) {
  // Any other code fails, and output is left untouched.
  if (code != kDeviceIdControlCode) return false;
  *output = DeviceIdBytes(DeviceIdText(context), context.deviceIdAnswer());
  return true;
}

}  // namespace qx::sim
