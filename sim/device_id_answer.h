// How a printer answers the host's device-ID request: its IEEE 1284 device ID, a two-byte big-endian
// length that counts itself followed by the text, sent whole or shaped to try a host's limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qx::sim {

struct DeviceIdAnswer {
  // Bytes sent from the start of the answer: 0 for none, fewer than the answer to cut it short. More
  // than the answer sends the answer. Unset: the whole answer.
  std::optional<uint32_t> count;
  // The length field as sent, e.g. one past the bytes that follow. Unset: the answer's true length.
  std::optional<uint16_t> claimedLength;
};

// The answer for `text` in that shape. An empty text (a printer without a device ID) answers nothing.
std::vector<uint8_t> DeviceIdBytes(std::string_view text, const DeviceIdAnswer& shape = {});

}  // namespace qx::sim
