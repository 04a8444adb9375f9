// Colour conversion through a 17 x 17 x 17 grid with trilinear interpolation, in integer arithmetic.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/imaging_types.h"

namespace qx {

// For tests: false keeps ConvertImage to its one-pixel form even where the two-pixel one is available.
// Returns the previous setting.
bool SetColorConvWideVectors(bool allowed);

class CColorConv3D {
 public:
  CColorConv3D() = default;
  virtual ~CColorConv3D() = default;

  // Loads the ColorTable3D resource of that id into the grid; false (grid unchanged) when it is missing
  // or shorter than a grid.
  bool LoadResourceTable(int resourceId);
  // Loads a 14,739-byte ColorTable3D; false only for a null table.
  bool LoadTable(const uint8_t* table);

  // Converts one pixel in place; c0, c1, c2 are the bytes for axes 0 (red), 1 (green) and 2 (blue).
  void ConvertPixel(uint8_t* c0, uint8_t* c1, uint8_t* c2) const;
  // Converts width x height pixels of rows |rowBytes| apart from `pixels`. With `order` set the bytes are
  // blue, green, red, else red, green, blue. False (nothing changed) when a row of pixels does not fit in
  // the stride or the block does not fit in memory sizes; an empty image is no work and true.
  bool ConvertImage(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool order) const;
  // Resource 136 for type 1, else 135, applied to the band (blue, green, red). False when the resource is
  // missing or the band is invalid; the band is then unchanged.
  bool DoColConvert2(QXDBandImageParams* band, int16_t type);

 private:
  static constexpr size_t kNodes = 17 * 17 * 17;
  // Node (i0, i1, i2) at (i0 x 289 + i1 x 17 + i2) x 3, its bytes the outputs for axes 0, 1, 2.
  std::array<uint8_t, kNodes * 3> grid_{};
  // For each node below the top on axes 1 and 2 the outputs of the four corners it spans on those axes,
  // arranged for the interpolation (see color_conv_3d.cpp).
  alignas(16) std::array<uint8_t, 17 * 16 * 16 * 16> corners_{};
};

}  // namespace qx
