// An icon resource: its id and its pixels, 0xAARRGGBB, rows top-down.
#pragma once

#include <cstdint>
#include <vector>

namespace qx::tool::ui {

struct Icon {
  int32_t id = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  bool IsNull() const { return id == 0; }
};

}  // namespace qx::tool::ui
