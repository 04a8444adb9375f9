// Writes the engines' ".lut" colour grids (raw 14,739-byte ColorTable3D images, no header) into the
// folder given as the only argument, with the neutral identity grid.
#include <cstdio>
#include <string>
#include <vector>

#include "data/generators/color_tables.h"
#include "data/generators/product_file.h"

namespace {

// The grid files the model engines read from the library's folder.
constexpr const char* kGridFiles[] = {"QX23D_COL.lut", "QX85D_COL.lut", "QX85H_COL.lut", "QX41D_COL.lut"};


}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> grid = qx::data::IdentityColorTable3D();
  for (const char* name : kGridFiles) {
    const std::string path = std::string(argv[1]) + "/" + name;
    if (!qx::data::WriteProductFile(path, grid.data(), grid.size())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
