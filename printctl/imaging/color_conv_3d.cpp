#include "color_conv_3d.h"


#include "band_layout.h"
#include "color_resources.h"
#include "color_table_3d_loader.h"
#include "parallel_rows.h"

namespace qx {

namespace {

// Node index of the node below a channel value on each axis, and its fraction toward the next node.
struct AxisTables {
  uint16_t index0[256];
  uint16_t index1[256];
  uint8_t index2[256];
  uint8_t fraction[256];

  constexpr AxisTables() : index0(), index1(), index2(), fraction() {
    for (int v = 0; v < 256; ++v) {
      index0[v] = static_cast<uint16_t>((v >> 4) * 289);
      index1[v] = static_cast<uint16_t>((v >> 4) * 17);
      index2[v] = static_cast<uint8_t>(v >> 4);
      fraction[v] = static_cast<uint8_t>(v & 15);
    }
  }
};
constexpr AxisTables kAxes;

// A node's three bytes in 21-bit lanes of one word. A weighted sum of nodes whose weights add up to 4096
// stays below 2^20 in every lane, so the three channels are summed in one multiplication each.
constexpr int kLane1 = 21;
constexpr int kLane2 = 42;
constexpr uint64_t kRounding = 2048 | (uint64_t{2048} << kLane1) | (uint64_t{2048} << kLane2);

inline uint64_t PackNode(const uint8_t* node) {
  return node[0] | (uint64_t{node[1]} << kLane1) | (uint64_t{node[2]} << kLane2);
}

// The sum over the eight corners of weight x byte, + 2048, >> 12, for each channel. Nesting the blends
// axis by axis gives exactly the sum of the corner weights' products.
inline void ConvertAt(const uint64_t* grid, uint8_t a0, uint8_t a1, uint8_t a2, uint8_t out[3]) {
  const uint64_t* p = grid + kAxes.index0[a0] + kAxes.index1[a1] + kAxes.index2[a2];
  const uint64_t f0 = kAxes.fraction[a0], f1 = kAxes.fraction[a1], f2 = kAxes.fraction[a2];
  const uint64_t g0 = 16 - f0, g1 = 16 - f1, g2 = 16 - f2;
  const uint64_t sum = (p[0] * g2 + p[1] * f2) * (g0 * g1) + (p[17] * g2 + p[18] * f2) * (g0 * f1) +
                       (p[289] * g2 + p[290] * f2) * (f0 * g1) + (p[306] * g2 + p[307] * f2) * (f0 * f1) + kRounding;
  out[0] = static_cast<uint8_t>((sum >> 12) & 0xFF);
  out[1] = static_cast<uint8_t>((sum >> (kLane1 + 12)) & 0xFF);
  out[2] = static_cast<uint8_t>((sum >> (kLane2 + 12)) & 0xFF);
}

// Converts a row; byte `first` of a pixel is axis 0 and byte 2 - first axis 2.
template <int first>
void ConvertRow(const uint64_t* grid, uint8_t* p, int32_t width) {
  constexpr int last = 2 - first;
  // Runs of one colour (white margins, flat areas) reuse the last result.
  uint8_t in0 = p[first], in1 = p[1], in2 = p[last];
  uint8_t out[3];
  ConvertAt(grid, in0, in1, in2, out);
  for (int32_t x = 0; x < width; ++x, p += 3) {
    if (p[first] != in0 || p[1] != in1 || p[last] != in2) {
      in0 = p[first];
      in1 = p[1];
      in2 = p[last];
      ConvertAt(grid, in0, in1, in2, out);
    }
    p[first] = out[0];
    p[1] = out[1];
    p[last] = out[2];
  }
}

}  // namespace

bool CColorConv3D::LoadTable(const uint8_t* table) {
  if (table == nullptr) {
    return false;
  }
  // Stored blue-slowest with bytes blue, green, red; the grid is red-slowest with bytes red, green, blue.
  for (int b = 0; b < 17; ++b) {
    for (int g = 0; g < 17; ++g) {
      for (int r = 0; r < 17; ++r) {
        const uint8_t* entry = table + ((b * 17 + g) * 17 + r) * 3;
        uint8_t* node = grid_.data() + (r * 289 + g * 17 + b) * 3;
        node[0] = entry[2];
        node[1] = entry[1];
        node[2] = entry[0];
      }
    }
  }
  for (size_t n = 0; n < kNodes; ++n) {
    packed_[n] = PackNode(grid_.data() + n * 3);
  }
  return true;
}

bool CColorConv3D::LoadResourceTable(int resourceId) {
  ColorTable3D table;
  return Load3DColorTableResource(table.data(), resourceId) && LoadTable(table.data());
}

void CColorConv3D::ConvertPixel(uint8_t* c0, uint8_t* c1, uint8_t* c2) const {
  uint8_t out[3];
  ConvertAt(packed_.data(), *c0, *c1, *c2, out);
  *c0 = out[0];
  *c1 = out[1];
  *c2 = out[2];
}

bool CColorConv3D::ConvertImage(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool order) const {
  if (width <= 0 || height <= 0) {
    return true;
  }
  // The rows' order does not matter to a per-pixel conversion, so any sign walks the block upwards.
  const QXDBandImageParams band{pixels, rowBytes < 0 ? rowBytes : -rowBytes, QXRect{0, 0, width, height}};
  BandLayout layout;
  if (GetBandLayout(&band, 3, &layout) != BandStatus::Ok) {
    return false;
  }
  const uint64_t* grid = packed_.data();
  ParallelRows(height, width, [&](int32_t begin, int32_t end) {
    for (int32_t i = begin; i < end; ++i) {
      if (order) {
        ConvertRow<2>(grid, layout.MemoryRow(i), width);
      } else {
        ConvertRow<0>(grid, layout.MemoryRow(i), width);
      }
    }
  });
  return true;
}

bool CColorConv3D::DoColConvert2(QXDBandImageParams* band, int16_t type) {
  BandLayout layout;
  const BandStatus status = GetBandLayout(band, 3, &layout);
  if (status == BandStatus::Invalid ||
      !LoadResourceTable(type == 1 ? kColorTable3DType1Id : kColorTable3DDefaultId)) {
    return false;
  }
  if (status == BandStatus::Empty) {
    return true;
  }
  return ConvertImage(band->baseAddr, layout.width, layout.height, band->rowBytes, true);
}

}  // namespace qx
