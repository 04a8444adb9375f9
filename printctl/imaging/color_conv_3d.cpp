#include "imaging/color_conv_3d.h"

#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "imaging/band_layout.h"
#include "imaging/color_resources.h"
#include "imaging/color_table_3d_loader.h"
#include "imaging/parallel_rows.h"

namespace qx {

namespace {

// A pixel falls between node v >> 4 and the next on each axis, at fraction v & 15 of the way. Its
// corners on axes 1 and 2 are one 16-byte entry of the corner table: for each output c the bytes of
// corners (low, low), (low, high), (high, low), (high, high) at 4c, then four zeros. Entry (i0, i1, i2)
// is at i0 x 256 + i1 x 16 + i2 with i1, i2 < 16, so the high corner on axis 0 is 256 entries on.
constexpr int kEntry = 16;
constexpr int kAxis0Entries = 256;

inline int EntryOf(uint8_t a0, uint8_t a1, uint8_t a2) { return ((a0 & 0xF0) << 4) | (a1 & 0xF0) | (a2 >> 4); }

// The weights of the four corners on axes 1 and 2 by fractions (f1, f2); their products with those of
// axis 0 add up to 4096, so each fits a 16-bit lane.
struct CornerWeights {
  int16_t w[256][8];  // twice over, for two outputs at a time

  constexpr CornerWeights() : w() {
    for (int f1 = 0; f1 < 16; ++f1) {
      for (int f2 = 0; f2 < 16; ++f2) {
        const int16_t four[4] = {static_cast<int16_t>((16 - f1) * (16 - f2)), static_cast<int16_t>((16 - f1) * f2),
                                 static_cast<int16_t>(f1 * (16 - f2)), static_cast<int16_t>(f1 * f2)};
        for (int k = 0; k < 8; ++k) w[f1 * 16 + f2][k] = four[k % 4];
      }
    }
  }
};
alignas(16) constexpr CornerWeights kCornerWeights;

// The plain form: the sum over the eight corners of weight x byte, + 2048, >> 12, in scalar integers.
inline void ConvertAt(const uint8_t* corners, uint8_t a0, uint8_t a1, uint8_t a2, uint8_t out[3]) {
  const uint8_t* low = corners + kEntry * EntryOf(a0, a1, a2);
  const uint8_t* high = low + kEntry * kAxis0Entries;
  const int f0 = a0 & 15;
  const int16_t* w = kCornerWeights.w[(a1 & 15) * 16 + (a2 & 15)];
  for (int c = 0; c < 3; ++c) {
    int lowSum = 0, highSum = 0;
    for (int k = 0; k < 4; ++k) {
      lowSum += low[4 * c + k] * w[k];
      highSum += high[4 * c + k] * w[k];
    }
    out[c] = static_cast<uint8_t>((lowSum * (16 - f0) + highSum * f0 + 2048) >> 12);
  }
}

#if defined(__x86_64__)
// The axis 0 weights as eight lanes: 16 - f, then f.
struct Axis0Weights {
  int16_t w[16][2][8];

  constexpr Axis0Weights() : w() {
    for (int f = 0; f < 16; ++f) {
      for (int k = 0; k < 8; ++k) {
        w[f][0][k] = static_cast<int16_t>(16 - f);
        w[f][1][k] = static_cast<int16_t>(f);
      }
    }
  }
};
alignas(16) constexpr Axis0Weights kAxis0Weights;

inline __m128i LoadLanes(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }

// The same integers as ConvertAt, four products a lane pair at a time; the three outputs in the low
// three bytes.
inline uint32_t ConvertAtVector(const uint8_t* corners, uint8_t a0, uint8_t a1, uint8_t a2) {
  const uint8_t* low = corners + kEntry * EntryOf(a0, a1, a2);
  const __m128i lowBytes = LoadLanes(low);
  const __m128i highBytes = LoadLanes(low + kEntry * kAxis0Entries);
  const __m128i w12 = LoadLanes(kCornerWeights.w[(a1 & 15) * 16 + (a2 & 15)]);
  const int16_t(*w0)[8] = kAxis0Weights.w[a0 & 15];
  const __m128i lowWeights = _mm_mullo_epi16(w12, LoadLanes(w0[0]));
  const __m128i highWeights = _mm_mullo_epi16(w12, LoadLanes(w0[1]));
  const __m128i zero = _mm_setzero_si128();
  // Lanes: outputs 0 and 1 as two pair sums each, then output 2 as two pair sums and zeros.
  const __m128i first = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(lowBytes, zero), lowWeights),
                                      _mm_madd_epi16(_mm_unpacklo_epi8(highBytes, zero), highWeights));
  const __m128i second = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(lowBytes, zero), lowWeights),
                                       _mm_madd_epi16(_mm_unpackhi_epi8(highBytes, zero), highWeights));
  const __m128 a = _mm_castsi128_ps(first);
  const __m128 b = _mm_castsi128_ps(second);
  const __m128i sums = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                     _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
  const __m128i levels = _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32(2048)), 12);
  const __m128i words = _mm_packs_epi32(levels, levels);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif

#if defined(__x86_64__)
std::atomic<bool> g_wideAllowed{true};

bool UseWide() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available && g_wideAllowed.load(std::memory_order_relaxed);
}

// Entry a in the lower half, b in the upper.
__attribute__((target("avx2"), always_inline)) inline __m256i Both(const void* a, const void* b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(LoadLanes(a)), LoadLanes(b), 1);
}

// Two pixels at a time in the two halves of the wider vectors, every pixel converted (no branch on the
// data); the same integers as ConvertAtVector. Returns the pixels done.
template <int first>
__attribute__((target("avx2"))) int32_t ConvertPairs(const uint8_t* corners, uint8_t* p, int32_t width) {
  constexpr int last = 2 - first;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rounding = _mm256_set1_epi32(2048);
  int32_t x = 0;
  for (; x + 2 <= width; x += 2, p += 6) {
    const uint8_t a0 = p[first], a1 = p[1], a2 = p[last];
    const uint8_t b0 = p[3 + first], b1 = p[4], b2 = p[3 + last];
    const uint8_t* lowA = corners + kEntry * EntryOf(a0, a1, a2);
    const uint8_t* lowB = corners + kEntry * EntryOf(b0, b1, b2);
    const __m256i lowBytes = Both(lowA, lowB);
    const __m256i highBytes = Both(lowA + kEntry * kAxis0Entries, lowB + kEntry * kAxis0Entries);
    const __m256i w12 =
        Both(kCornerWeights.w[(a1 & 15) * 16 + (a2 & 15)], kCornerWeights.w[(b1 & 15) * 16 + (b2 & 15)]);
    const __m256i f0 = Both(kAxis0Weights.w[a0 & 15][1], kAxis0Weights.w[b0 & 15][1]);
    const __m256i highWeights = _mm256_mullo_epi16(w12, f0);
    const __m256i lowWeights = _mm256_sub_epi16(_mm256_slli_epi16(w12, 4), highWeights);  // x (16 - f0)
    const __m256i firstSums = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(lowBytes, zero), lowWeights),
                                               _mm256_madd_epi16(_mm256_unpacklo_epi8(highBytes, zero), highWeights));
    const __m256i secondSums = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(lowBytes, zero), lowWeights),
                                                _mm256_madd_epi16(_mm256_unpackhi_epi8(highBytes, zero), highWeights));
    const __m256 a = _mm256_castsi256_ps(firstSums);
    const __m256 b = _mm256_castsi256_ps(secondSums);
    const __m256i sums = _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                          _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
    const __m256i levels = _mm256_srli_epi32(_mm256_add_epi32(sums, rounding), 12);
    const __m256i words = _mm256_packs_epi32(levels, levels);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const uint32_t va = static_cast<uint32_t>(_mm256_cvtsi256_si32(bytes));
    const uint32_t vb = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
    p[first] = static_cast<uint8_t>(va);
    p[1] = static_cast<uint8_t>(va >> 8);
    p[last] = static_cast<uint8_t>(va >> 16);
    p[3 + first] = static_cast<uint8_t>(vb);
    p[4] = static_cast<uint8_t>(vb >> 8);
    p[3 + last] = static_cast<uint8_t>(vb >> 16);
  }
  return x;
}
#endif

// Converts a row; byte `first` of a pixel is axis 0 and byte 2 - first axis 2.
template <int first>
void ConvertRow(const uint8_t* corners, uint8_t* p, int32_t width) {
#if defined(__x86_64__)
  if (UseWide()) {
    const int32_t done = ConvertPairs<first>(corners, p, width);
    p += 3 * static_cast<size_t>(done);
    width -= done;
    if (width == 0) return;
  }
#endif
  constexpr int last = 2 - first;
  // Runs of one colour (white margins, flat areas) reuse the last result.
  uint8_t in0 = p[first], in1 = p[1], in2 = p[last];
  uint8_t out[3];
#if defined(__x86_64__)
  auto convert = [&] {
    const uint32_t v = ConvertAtVector(corners, in0, in1, in2);
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
  };
#else
  auto convert = [&] { ConvertAt(corners, in0, in1, in2, out); };
#endif
  convert();
  for (int32_t x = 0; x < width; ++x, p += 3) {
    if (p[first] != in0 || p[1] != in1 || p[last] != in2) {
      in0 = p[first];
      in1 = p[1];
      in2 = p[last];
      convert();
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
  for (int i0 = 0; i0 < 17; ++i0) {
    for (int i1 = 0; i1 < 16; ++i1) {
      for (int i2 = 0; i2 < 16; ++i2) {
        const uint8_t* node = grid_.data() + (i0 * 289 + i1 * 17 + i2) * 3;
        const uint8_t* four[4] = {node, node + 3, node + 17 * 3, node + 18 * 3};
        uint8_t* entry = corners_.data() + kEntry * (i0 * kAxis0Entries + i1 * 16 + i2);
        for (int c = 0; c < 3; ++c) {
          for (int k = 0; k < 4; ++k) entry[4 * c + k] = four[k][c];
        }
      }
    }
  }
  return true;
}

bool CColorConv3D::LoadResourceTable(int resourceId) {
  ColorTable3D table;
  return Load3DColorTableResource(table.data(), resourceId) && LoadTable(table.data());
}

void CColorConv3D::ConvertPixel(uint8_t* c0, uint8_t* c1, uint8_t* c2) const {
  uint8_t out[3];
  ConvertAt(corners_.data(), *c0, *c1, *c2, out);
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
  const uint8_t* grid = corners_.data();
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

bool SetColorConvWideVectors(bool allowed) {
#if defined(__x86_64__)
  return g_wideAllowed.exchange(allowed);
#else
  static_cast<void>(allowed);  // there is no wider form
  return false;
#endif
}

bool CColorConv3D::DoColConvert2(QXDBandImageParams* band, int16_t type) {
  BandLayout layout;
  const BandStatus status = GetBandLayout(band, 3, &layout);
  if (status == BandStatus::Invalid || !LoadResourceTable(type == 1 ? kColorTable3DType1Id : kColorTable3DDefaultId)) {
    return false;
  }
  if (status == BandStatus::Empty) {
    return true;
  }
  return ConvertImage(band->baseAddr, layout.width, layout.height, band->rowBytes, true);
}

}  // namespace qx
