// How an interface library names a device's bulk pipes; a pipe name it does not know opens nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "usbif/device_interface.h"

namespace qx::usb {

struct PipeNames {
  std::string_view bulkOut;
  std::string_view bulkIn;
};

// Qorvane and Qorbel.
inline constexpr PipeNames kPipes01And02{"PIPE01", "PIPE02"};
// Qorvist and Qormant.
inline constexpr PipeNames kPipes00And01{"PIPE00", "PIPE01"};

// No pipe is the control channel.
inline std::optional<Endpoint> EndpointOfPipe(const PipeNames& names, const std::optional<std::string>& pipe) {
  if (!pipe) {
    return Endpoint::Control;
  }
  if (*pipe == names.bulkOut) {
    return Endpoint::BulkOut;
  }
  if (*pipe == names.bulkIn) {
    return Endpoint::BulkIn;
  }
  return std::nullopt;
}

}  // namespace qx::usb
