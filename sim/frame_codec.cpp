/*
 * Encodes and decodes little-endian numbers, texts with a 16-bit length prefix and raw byte runs,
 * and frames a payload behind its 32-bit length. ByteReader's failure is sticky: once a read would
 * pass the end, Have refuses every later read, so a caller can read all fields and check ok() once
 * at the end.
 */
#include "sim/frame_codec.h"

#include <algorithm>

namespace qx::sim {

// pos_ never passes data_.size(), so the subtraction cannot wrap; a reader already bad refuses
// even a zero-byte read.
bool ByteReader::Have(size_t n) {
  if (!ok_ || data_.size() - pos_ < n) ok_ = false;
  return ok_;
}

uint8_t ByteReader::U8() { return Have(1) ? data_[pos_++] : 0; }

uint16_t ByteReader::U16() {
  if (!Have(2)) return 0;
  const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint32_t ByteReader::U32() {
  if (!Have(4)) return 0;
  uint32_t v = 0;
  // Built from the highest byte down: bytes 01 02 03 04 give 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + static_cast<size_t>(i)];
  pos_ += 4;
  return v;
}

std::string ByteReader::Text() {
  // On a bad reader the length reads as 0, so Bytes yields nothing and the text is empty.
  const uint16_t n = U16();
  std::span<const uint8_t> bytes = Bytes(n);
  return std::string(bytes.begin(), bytes.end());
}

std::span<const uint8_t> ByteReader::Bytes(size_t n) {
  if (!Have(n)) return {};
  std::span<const uint8_t> part = data_.subspan(pos_, n);
  pos_ += n;
  return part;
}

ByteWriter& ByteWriter::U8(uint8_t v) {
  data_.push_back(v);
  return *this;
}

ByteWriter& ByteWriter::U16(uint16_t v) {
  data_.push_back(static_cast<uint8_t>(v));
  data_.push_back(static_cast<uint8_t>(v >> 8));
  return *this;
}

ByteWriter& ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) data_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return *this;
}

ByteWriter& ByteWriter::Text(const std::string& text) {
  // The prefix counts only the bytes written, so a reader sees a whole text, just shorter.
  const size_t n = std::min<size_t>(text.size(), 0xFFFF);
  U16(static_cast<uint16_t>(n));
  data_.insert(data_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  return *this;
}

ByteWriter& ByteWriter::Bytes(std::span<const uint8_t> data) {
  data_.insert(data_.end(), data.begin(), data.end());
  return *this;
}

// The head is the payload size in four little-endian bytes; head and payload go to one SendAll
// call as a single buffer.
plat::IoResult SendFrame(plat::LocalStream& stream, std::span<const uint8_t> payload) {
  std::vector<uint8_t> frame;
  frame.reserve(4 + payload.size());
  ByteWriter head;
  head.U32(static_cast<uint32_t>(payload.size()));
  frame.insert(frame.end(), head.data().begin(), head.data().end());
  frame.insert(frame.end(), payload.begin(), payload.end());
  return stream.SendAll(frame.data(), frame.size());
}

}  // namespace qx::sim
