// Writes the engines' effect parameter files (".csv") and matte images (".raw") into the folder given as
// the only argument, with neutral values:
//  - effect files: input table entry c = (255 - c) x 257, the ink level of an 8-bit input spread over
//    16 bits (full for 0, none for a white 255; entry 0 is the scale the gamma and contrast steps keep),
//    D = 1, E0..E3 = 0, F = G = 0, H = {0.5, 0, 0, 0}, I = 0, J = {1, 1, 0, 0, 0}, K = 0, L = 1, M = 0, offsets A, B, C = 0.
//    With no response (E, F, G, K zero) every corrected sample is its input, the state smoothing is
//    0.5 x (w + w) = w, the line factor is 1 + 0 / 1 = 1, every line average of D is 1 and the gain is 1,
//    so the correction gives the input samples back.
//    Region sets (N, all four alike): x1 = 200, x2 = 1664, y = 1365, and for each region level 65000
//    (near full ink), count, alone and support 100000: no region qualifies unless a band holds at least
//    100000 near-black samples in one region.
//  - matte images: raw little-endian 16-bit samples, all 65535 (a flat full matte coat).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/generators/effect_csv_writer.h"
#include "data/generators/product_file.h"

namespace {

constexpr const char* kEffectFiles[] = {"QX23_01.csv",  "QX23_02.csv",  "QX23_03.csv",  "QX85H_01.csv",
                                        "QX41D_01.csv", "QX41D_02.csv", "QX41D_03.csv", "QX41D_04.csv"};

struct MatteFile {
  const char* name;
  int width;
  int height;
};
constexpr MatteFile kMatteFiles[] = {{"D23MAT02.raw", 1864, 2742}, {"RMATTE01.raw", 1864, 2454},
                                     {"RMATTE02.raw", 1864, 2454}, {"D41MAT01.raw", 1864, 2742},
                                     {"D41MAT02.raw", 1864, 2742}, {"V47MATTE.raw", 1868, 2730},
                                     {"V47MAT01.raw", 1868, 722},   {"R85MAT01.raw", 1864, 2454},
                                     {"R85MAT02.raw", 1864, 2454}};
constexpr uint16_t kFullMatte = 65535;


}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  std::string csv;
  for (const std::string& line : qx::data::NeutralEffectFile()) csv += line;
  for (const char* name : kEffectFiles) {
    if (!qx::data::WriteProductFile(folder + name, csv.data(), csv.size())) {
      std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  for (const MatteFile& matte : kMatteFiles) {
    std::vector<uint8_t> bytes(2 * static_cast<size_t>(matte.width) * matte.height);
    for (size_t i = 0; i < bytes.size(); i += 2) {
      bytes[i] = kFullMatte & 0xFF;
      bytes[i + 1] = kFullMatte >> 8;
    }
    if (!qx::data::WriteProductFile(folder + matte.name, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), matte.name);
      return 1;
    }
  }
  return 0;
}
