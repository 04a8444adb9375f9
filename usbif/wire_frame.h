// Building and reading the payloads of the simulator's frames (little-endian integers, texts of a
// 16-bit length and their bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::usb {

class FrameBuilder {
 public:
  FrameBuilder& U8(uint8_t value);
  FrameBuilder& U32(uint32_t value);
  // False (and nothing added) for a text longer than a 16-bit length can hold.
  bool Text(std::string_view text);
  FrameBuilder& Bytes(const void* data, size_t size);
  // The whole frame: the payload's length, then the payload.
  std::vector<uint8_t> Frame() const;
  size_t size() const { return payload_.size(); }

 private:
  std::vector<uint8_t> payload_;
};

// Reads a payload front to back; every read fails once the payload is too short for it.
class FrameReader {
 public:
  explicit FrameReader(const std::vector<uint8_t>& payload) : data_(payload) {}
  bool U8(uint8_t* value);
  bool U32(uint32_t* value);
  bool Text(std::string* text);
  // Points `*data` at the next `size` bytes of the payload.
  bool Bytes(size_t size, const uint8_t** data);
  size_t remaining() const { return data_.size() - pos_; }

 private:
  const std::vector<uint8_t>& data_;
  size_t pos_ = 0;
};

}  // namespace qx::usb
