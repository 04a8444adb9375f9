// What the fuzz harnesses share: reading a fuzz input front to back, a private folder for the files a
// reader that takes only a path is given, and a private namespace and fast clock for whatever reaches
// the platform's named objects and waits.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/clock.h"

namespace qx::fuzzing {

// Reads the input front to back; past its end every read yields zeros.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data, size) {}

  uint8_t Byte() { return pos_ < data_.size() ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
  // The next `n` bytes, fewer when the input ends first.
  std::span<const uint8_t> Take(size_t n) {
    const size_t k = std::min(n, remaining());
    std::span<const uint8_t> part = data_.subspan(pos_, k);
    pos_ += k;
    return part;
  }
  std::span<const uint8_t> Rest() { return Take(remaining()); }
  // The next N bytes, zero-filled where the input ends first.
  template <size_t N>
  std::array<uint8_t, N> Block() {
    std::array<uint8_t, N> block{};
    std::span<const uint8_t> part = Take(N);
    if (!part.empty()) std::memcpy(block.data(), part.data(), part.size());
    return block;
  }
  size_t remaining() const { return data_.size() - pos_; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// A folder of this process's own in TMPDIR (scripts/fuzz.sh points that into its build folder).
inline const std::string& PrivateFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/qx-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  return folder;
}

// The bytes as the whole content of `path`.
inline void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
}

// Named objects in a namespace of this process alone, and waits that take next to no time.
inline void UsePrivateEnvironment() {
  const std::string name = "fuzz" + std::to_string(getpid());
  setenv("QX_IPC_NAMESPACE", name.c_str(), 1);
  setenv("QX_TIME_SCALE", "1000000", 1);
  plat::ReloadTimeScale();
  setenv("TMPDIR", PrivateFolder().c_str(), 1);
}

}  // namespace qx::fuzzing
