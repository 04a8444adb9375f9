/*
 * Writes and reads frame payloads field by field, with integers stored least significant byte
 * first. FrameBuilder appends to its payload, and Frame puts the payload's 4-byte length in front.
 * FrameReader walks a payload it does not copy, which must outlive it, and its position moves only
 * on a successful read.
 */
#include "usbif/wire_frame.h"

#include <limits>

namespace qx::usb {

namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  // Least significant byte first: 0x01020304 is appended as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<uint8_t>(value >> shift));
  }
}

}  // namespace

FrameBuilder& FrameBuilder::U8(uint8_t value) {
  payload_.push_back(value);
  return *this;
}

FrameBuilder& FrameBuilder::U32(uint32_t value) {
  AppendU32(payload_, value);
  return *this;
}

bool FrameBuilder::Text(std::string_view text) {
  // The length is checked before any byte is pushed, so a refused text leaves the payload
  // unchanged.
  if (text.size() > std::numeric_limits<uint16_t>::max()) {
    return false;
  }
  payload_.push_back(static_cast<uint8_t>(text.size()));
  payload_.push_back(static_cast<uint8_t>(text.size() >> 8));
  payload_.insert(payload_.end(), text.begin(), text.end());
  return true;
}

FrameBuilder& FrameBuilder::Bytes(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  payload_.insert(payload_.end(), bytes, bytes + size);
  return *this;
}

std::vector<uint8_t> FrameBuilder::Frame() const {
  std::vector<uint8_t> frame;
  frame.reserve(4 + payload_.size());
  AppendU32(frame, static_cast<uint32_t>(payload_.size()));
  frame.insert(frame.end(), payload_.begin(), payload_.end());
  return frame;
}

bool FrameReader::U8(uint8_t* value) {
  if (remaining() < 1) {
    return false;
  }
  *value = data_[pos_++];
  return true;
}

bool FrameReader::U32(uint32_t* value) {
  if (remaining() < 4) {
    return false;
  }
  uint32_t v = 0;
  // Walks from byte 3 down to byte 0, so the bytes 04 03 02 01 give back 0x01020304.
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | data_[pos_ + static_cast<size_t>(i)];
  }
  pos_ += 4;
  *value = v;
  return true;
}

bool FrameReader::Text(std::string* text) {
  if (remaining() < 2) {
    return false;
  }
  size_t size = data_[pos_] | (static_cast<size_t>(data_[pos_ + 1]) << 8);
  // This cannot underflow because at least 2 bytes remain here. A length longer than the bytes
  // left fails before pos_ moves, so even the length bytes are not consumed.
  if (remaining() - 2 < size) {
    return false;
  }
  pos_ += 2;
  text->assign(reinterpret_cast<const char*>(data_.data() + pos_), size);
  pos_ += size;
  return true;
}

bool FrameReader::Bytes(size_t size, const uint8_t** data) {
  if (remaining() < size) {
    return false;
  }
  *data = data_.data() + pos_;
  pos_ += size;
  return true;
}

}  // namespace qx::usb
