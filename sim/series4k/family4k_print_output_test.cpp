// The colour picture a 4k-series printer draws of a print: what the sheet would show, whichever
// kind of plane the host sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/series4k/family4k_print_output.h"
#include "sim/series4k/family4k_print_record.h"

namespace qx::testing {
namespace {

// One pixel's three planes of `depth`, in the order the host sends them.
sim::ReceivedPrint4k OnePixelPrint4k(uint8_t depth, uint16_t first, uint16_t second, uint16_t third) {
  sim::ReceivedPrint4k print;
  for (uint16_t sample : {first, second, third}) {
    sim::Plane4k plane;
    plane.depth = depth;
    plane.width = plane.height = 1;
    plane.samples = {sample};
    print.planes.push_back(plane);
  }
  return print;
}

TEST(Family4kPrintPictureTest, TwelveBitLevelsAreInkAndEightBitPlanesBrightness) {
  struct Case {
    const char* what;
    uint8_t depth;
    uint16_t first, second, third;
    std::vector<uint8_t> rgb;
  } cases[] = {
      {"12-bit: no ink is the paper's white", sim::kDepth16, 0, 0, 0, {255, 255, 255}},
      {"12-bit: the full level is full colour", sim::kDepth16, 4095, 4095, 4095, {0, 0, 0}},
      // Blue, green, red: full yellow, half magenta, no cyan.
      {"12-bit: each plane takes its own colour", sim::kDepth16, 4095, 2048, 0, {255, 127, 0}},
      {"12-bit: a level beyond the scale is full colour", sim::kDepth16, 65535, 4096, 16, {254, 0, 0}},
      // Red, green, blue, as they are.
      {"8-bit: brightness as it came", 0x00, 255, 128, 0, {255, 128, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.rgb, sim::PrintPictureRgb4k(OnePixelPrint4k(c.depth, c.first, c.second, c.third)));
  }
}

}  // namespace
}  // namespace qx::testing
