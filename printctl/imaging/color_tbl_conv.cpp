/*
 * Converts 24-bit bands in place. Each pixel is split into a luminance byte and two
 * colour-difference bytes through three little-endian weight tables. Pairs of 256 x 256 tables
 * then map (U, V) to a column and (luminance, column) to each output channel. DoColConvert loads
 * all nine resources afresh, checks their sizes, converts rows in parallel through a read-only
 * Decomposition, and frees everything before returning, so no table outlives a call.
 */
#include "imaging/color_tbl_conv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "imaging/band_layout.h"
#include "imaging/color_resources.h"
#include "imaging/parallel_rows.h"

namespace qx {

namespace {

// The per-channel weights of one decomposition, as integers: [0] red, [1] green, [2] blue.
struct Weights {
  int32_t w[3][256];

  explicit Weights(const uint8_t* table) {
    for (int ch = 0; ch < 3; ++ch) {
      for (int v = 0; v < 256; ++v) {
        const uint8_t* e = table + (ch * 256 + v) * 2;
        // Entries are little-endian 16-bit values: bytes 0x3E and 0x4C give 0x4C3E = 19518.
        w[ch][v] = e[0] | (e[1] << 8);
      }
    }
  }
};

// Negative sums become 0; adding 128 before the shift by 8 rounds to nearest, and results above
// 255 are capped.
inline int32_t Difference(int32_t sum) {
  if (sum < 0) {
    sum = 0;
  }
  return std::min((sum + 128) >> 8, 255);
}

struct Decomposition {
  Weights y, u, v;
  const uint8_t* t[6];

  void Convert(const uint8_t in[3], uint8_t out[3]) const {
    // The band's bytes are blue, green, red.
    const int32_t b = in[0], g = in[1], r = in[2];
    const int32_t lum = std::min((y.w[0][r] + y.w[1][g] + y.w[2][b] + 128) >> 8, 255);
    // The offset 32768 centres the difference at 128 after scaling. For pure red, (32768 - 11012 +
    // 128) >> 8 = 85.
    const int32_t cu = Difference(u.w[2][b] - u.w[0][r] - u.w[1][g] + 32768);
    const int32_t cv = Difference(v.w[0][r] - v.w[1][g] - v.w[2][b] + 32768);
    // cu selects the row and cv the column of the 256 x 256 tables.
    const int32_t uv = cu * 256 + cv;
    const int32_t row = lum * 256;
    // Each even table turns (U, V) into a column, and the odd table after it reads that column in
    // the luminance row.
    out[0] = t[1][row + t[0][uv]];
    out[1] = t[3][row + t[2][uv]];
    out[2] = t[5][row + t[4][uv]];
  }
};

}  // namespace

CColorTblConv::~CColorTblConv() { FreeTables(); }

void CColorTblConv::FreeTables() {
  for (uint8_t*& p : weights_) {
    delete[] p;
    p = nullptr;
  }
  for (uint8_t*& p : tables_) {
    delete[] p;
    p = nullptr;
  }
}

bool CColorTblConv::LoadTable(int resourceId, uint8_t** out) {
  const std::span<const uint8_t> resource = FindColorResource(resourceId);
  // Only an empty resource is refused here; lengths are checked by LoadChecked.
  if (out == nullptr || resource.empty()) {
    return false;
  }
  // With nothrow, an allocation failure comes back as false instead of throwing.
  uint8_t* copy = new (std::nothrow) uint8_t[resource.size()];
  if (copy == nullptr) {
    return false;
  }
  std::memcpy(copy, resource.data(), resource.size());
  *out = copy;
  return true;
}

bool CColorTblConv::LoadChecked(int resourceId, size_t minimumSize, uint8_t** out) {
  // Every table is indexed over its whole documented size, so a shorter resource is refused.
  return FindColorResource(resourceId).size() >= minimumSize && LoadTable(resourceId, out);
}

bool CColorTblConv::DoColConvert(QXDBandImageParams* band, int16_t type) {
  BandLayout layout;
  // Statuses other than Invalid and Ok still load and check every table, but pixels are written
  // only for Ok.
  const BandStatus status = GetBandLayout(band, 3, &layout);
  if (status == BandStatus::Invalid) {
    return false;
  }
  const int firstId = type == 1 ? kTableSet1FirstId : type == 2 ? kTableSet2FirstId : kTableSet0FirstId;
  // Clears any tables left from an earlier call before loading.
  FreeTables();
  bool loaded = LoadChecked(kLuminanceWeightsId, kWeightTableSize, &weights_[0]) &&
                LoadChecked(kBlueDifferenceWeightsId, kWeightTableSize, &weights_[1]) &&
                LoadChecked(kRedDifferenceWeightsId, kWeightTableSize, &weights_[2]);
  // The loop stops at the first table that is missing, short or cannot be copied.
  for (int i = 0; loaded && i < kTablesPerSet; ++i) {
    loaded = LoadChecked(firstId + i, kByteTableSize, &tables_[i]);
  }
  if (loaded && status == BandStatus::Ok) {
    const Decomposition d{Weights(weights_[0]), Weights(weights_[1]), Weights(weights_[2]),
                          {tables_[0], tables_[1], tables_[2], tables_[3], tables_[4], tables_[5]}};
    // ParallelRows hands out [begin, end) row ranges; all of them share the one read-only
    // Decomposition.
    ParallelRows(layout.height, layout.width, [&](int32_t begin, int32_t end) {
      for (int32_t i = begin; i < end; ++i) {
        uint8_t* p = layout.MemoryRow(i);
        // Runs of one colour reuse the last result.
        uint8_t in[3] = {p[0], p[1], p[2]};
        uint8_t out[3];
        d.Convert(in, out);
        for (int32_t x = 0; x < layout.width; ++x, p += 3) {
          if (p[0] != in[0] || p[1] != in[1] || p[2] != in[2]) {
            std::memcpy(in, p, 3);
            d.Convert(in, out);
          }
          std::memcpy(p, out, 3);
        }
      }
    });
  }
  // The tables are freed on success and failure alike.
  FreeTables();
  return loaded;
}

}  // namespace qx
