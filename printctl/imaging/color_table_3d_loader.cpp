/*
 * Copies 14,739-byte ColorTable3D grids into caller buffers, either from the library's resources
 * or from the first bytes of a file. Both sources are refused when null or shorter than a grid,
 * and a refusal leaves the buffer as it was. Get3DColorTable loads resource 137 only when the
 * printer series appears in the given list.
 */
#include "imaging/color_table_3d_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "imaging/color_resources.h"
#include "platform/files.h"

namespace qx {

bool Load3DColorTableResource(uint8_t* buffer, int resourceId) {
  const std::span<const uint8_t> resource = FindColorResource(resourceId);
  // A resource shorter than a grid would be read past its end.
  if (buffer == nullptr || resource.size() < kColorTable3DSize) {
    return false;
  }
  std::memcpy(buffer, resource.data(), kColorTable3DSize);
  return true;
}

bool Load3DColorTableFile(uint8_t* buffer, const char* path) {
  if (buffer == nullptr || path == nullptr || path[0] == '\0') {
    return false;
  }
  // The unique_ptr's deleter closes the file on every return path below.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(plat::NativePath(path).c_str(), "rb"), &std::fclose);
  if (!file) {
    return false;
  }
  // Reading into a local grid first means a short file never touches the caller's buffer; bytes
  // past 14,739 are ignored.
  ColorTable3D grid;
  if (std::fread(grid.data(), 1, grid.size(), file.get()) != grid.size()) {
    return false;
  }
  std::memcpy(buffer, grid.data(), grid.size());
  return true;
}

bool Get3DColorTable(uint8_t* buffer, int /*colorTableSelection*/, int printerSeries,
                     std::span<const int32_t> seriesWithGrid) {
  // This is a linear search, so an empty list serves no series.
  if (std::find(seriesWithGrid.begin(), seriesWithGrid.end(), printerSeries) == seriesWithGrid.end()) {
    return false;
  }
  return Load3DColorTableResource(buffer, kColorTable3DExportId);
}

}  // namespace qx
