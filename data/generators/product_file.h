// What every product-data generator shares: writing one file whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace qx::data {

// False when the file cannot be written whole.
inline bool WriteProductFile(const std::string& path, const void* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace qx::data
