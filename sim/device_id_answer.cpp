#include "sim/device_id_answer.h"

#include <algorithm>
#include <limits>

namespace qx::sim {

namespace {
constexpr size_t kLengthFieldSize = 2;
}  // namespace

std::vector<uint8_t> DeviceIdBytes(std::string_view text, const DeviceIdAnswer& shape) {
  if (text.empty()) return {};
  // The field cannot count past its 16 bits; a longer text still goes out whole.
  const auto trueLength = static_cast<uint16_t>(
      std::min<size_t>(text.size() + kLengthFieldSize, std::numeric_limits<uint16_t>::max()));
  const uint16_t length = shape.claimedLength.value_or(trueLength);
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() + kLengthFieldSize);
  bytes.push_back(static_cast<uint8_t>(length >> 8));
  bytes.push_back(static_cast<uint8_t>(length));
  bytes.insert(bytes.end(), text.begin(), text.end());
  if (shape.count && *shape.count < bytes.size()) bytes.resize(*shape.count);
  return bytes;
}

}  // namespace qx::sim
