// The library's built-in colour-table resources: type "CDATA", integer ids, in the library's own module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qx {

inline constexpr char kColorResourceType[] = "CDATA";

// 768 unsigned 16-bit weights (little-endian), entries 0..255 red, 256..511 green, 512..767 blue.
inline constexpr int kLuminanceWeightsId = 101;
inline constexpr int kBlueDifferenceWeightsId = 103;
inline constexpr int kRedDifferenceWeightsId = 104;
inline constexpr size_t kWeightTableSize = 1536;
// Three sets of six 256 x 256 byte tables (blue pair, green pair, red pair), ids consecutive.
inline constexpr int kTableSet0FirstId = 105;
inline constexpr int kTableSet1FirstId = 123;
inline constexpr int kTableSet2FirstId = 129;
inline constexpr int kTablesPerSet = 6;
inline constexpr size_t kByteTableSize = 65536;
// ColorTable3D grids.
inline constexpr int kColorTable3DDefaultId = 135;
inline constexpr int kColorTable3DType1Id = 136;
inline constexpr int kColorTable3DExportId = 137;

// The resource's bytes in the library's own module; empty when it has none of that id.
std::span<const uint8_t> FindColorResource(int id);

}  // namespace qx
