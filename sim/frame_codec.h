// Reading and writing the fields of the simulator's frames (little-endian numbers, length-prefixed
// texts) and whole frames on a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/local_socket.h"

namespace qx::sim {

// Reads fields off a payload; a read past the end marks the reader bad and yields zeros.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  std::string Text();
  std::span<const uint8_t> Bytes(size_t n);
  bool ok() const { return ok_; }
  // Everything was read and nothing is left over.
  bool done() const { return ok_ && pos_ == data_.size(); }

 private:
  bool Have(size_t n);
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  ByteWriter& U8(uint8_t v);
  ByteWriter& U16(uint16_t v);
  ByteWriter& U32(uint32_t v);
  ByteWriter& Text(const std::string& text);  // longer than 65535 bytes: cut
  ByteWriter& Bytes(std::span<const uint8_t> data);
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// Sends one frame (length, then payload).
plat::IoResult SendFrame(plat::LocalStream& stream, std::span<const uint8_t> payload);

}  // namespace qx::sim
