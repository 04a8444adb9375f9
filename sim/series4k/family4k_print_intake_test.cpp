// The 4k-series printer's image header decoder and its plane intake: which headers it takes, and
// planes reassembled from any split of their bytes.
#include "sim/series4k/family4k_print_intake.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace qx::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Lays out the marker, the depth and the four fields, each split high byte first.
Bytes Header(uint8_t depth, uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
  return {0x1B,
          0x5A,
          0x54,
          depth,
          static_cast<uint8_t>(left >> 8),
          static_cast<uint8_t>(left),
          static_cast<uint8_t>(top >> 8),
          static_cast<uint8_t>(top),
          static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(width),
          static_cast<uint8_t>(height >> 8),
          static_cast<uint8_t>(height)};
}

// The 8192 x 4096 16-bit case sits exactly on the 64 MiB limit. The 11-byte and 13-byte cases show
// that the size must be exactly 12, and the memory clear fails on both size and marker.
TEST(ImageHeader4kTest, HeadersAreTakenOnlyWhenThePrinterCanHoldTheirPlane) {
  const struct {
    const char* name;
    Bytes header;
    bool taken;
  } cases[] = {
      {"8-bit", Header(0x00, 0x0102, 0x0304, 0x0506, 0x0708), true},
      {"16-bit", Header(0x10, 0, 0, 1, 1), true},
      {"largest 16-bit frame", Header(0x10, 0, 0, 8192, 4096), true},
      {"depth 0x08", Header(0x08, 0, 0, 1, 1), false},
      {"no width", Header(0x00, 0, 0, 0, 5), false},
      {"no height", Header(0x00, 0, 0, 5, 0), false},
      {"larger than a frame", Header(0x10, 0, 0, 0xFFFF, 0xFFFF), false},
      {"cut short", Bytes{0x1B, 0x5A, 0x54, 0x00, 0, 0, 0, 0, 0, 1, 0}, false},
      {"padded", [] { Bytes b = Header(0x00, 0, 0, 1, 1); b.push_back(0); return b; }(), false},
      {"memory clear", Bytes{0x1B, 0x5A, 0x43, 0x00}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    const std::optional<Plane4k> plane = DecodeImageHeader4k(c.header, &reason);
    EXPECT_EQ(c.taken, plane.has_value());
    // The decoder writes a reason only when it refuses, so the reason is empty exactly when a
    // plane comes back.
    EXPECT_EQ(c.taken, reason.empty()) << reason;
  }
  std::string reason;
  // Distinct high and low bytes in each field show every field is read high byte first and from
  // its own offset.
  const std::optional<Plane4k> plane = DecodeImageHeader4k(Header(0x00, 0x0102, 0x0304, 0x0506, 0x0708), &reason);
  ASSERT_TRUE(plane);
  EXPECT_EQ(0x0102, plane->left);
  EXPECT_EQ(0x0304, plane->top);
  EXPECT_EQ(0x0506, plane->width);
  EXPECT_EQ(0x0708, plane->height);
}

Plane4k Shape(uint8_t depth, uint16_t width, uint16_t height) {
  Plane4k p;
  p.depth = depth;
  p.width = width;
  p.height = height;
  return p;
}

// Feeds `data` in pieces of the given sizes (the rest in one piece); the last step.
PlaneIntake4k::Step FeedSplit(PlaneIntake4k* intake, const Bytes& data, const std::vector<size_t>& sizes) {
  size_t at = 0;
  PlaneIntake4k::Step step = PlaneIntake4k::Step::kMore;
  for (size_t size : sizes) {
    step = intake->Feed(std::span<const uint8_t>(data).subspan(at, size));
    at += size;
  }
  // Any bytes left go in one last transfer, so the split {} feeds all 12 at once, while {0, 12}
  // first feeds an empty span.
  if (at < data.size()) step = intake->Feed(std::span<const uint8_t>(data).subspan(at));
  return step;
}

TEST(PlaneIntake4kTest, PlanesAreReassembledFromAnySplitRowsFromTheTop) {
  // 3 x 2 16-bit samples, bottom row first: bottom 0x0A01 0x0A02 0x0A03, top 0x0B01 0x0B02 0x0B03.
  const Bytes data = {0x0A, 0x01, 0x0A, 0x02, 0x0A, 0x03, 0x0B, 0x01, 0x0B, 0x02, 0x0B, 0x03};
  // The top row, sent second, comes out first.
  const std::vector<uint16_t> fromTop = {0x0B01, 0x0B02, 0x0B03, 0x0A01, 0x0A02, 0x0A03};
  // Each of {1}, {5, 1, 3} and the single-byte split breaks the plane inside a 16-bit sample.
  const std::vector<std::vector<size_t>> splits = {{}, {1}, {5, 1, 3}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 12}};
  for (const auto& split : splits) {
    SCOPED_TRACE(::testing::PrintToString(split));
    PlaneIntake4k intake(Shape(0x10, 3, 2), false);
    EXPECT_EQ(PlaneIntake4k::Step::kComplete, FeedSplit(&intake, data, split));
    EXPECT_EQ(fromTop, intake.Take().samples);
  }
}

TEST(PlaneIntake4kTest, SampleOrderByPlaneKind) {
  const struct {
    const char* name;
    uint8_t depth;
    bool lowByteFirst;
    std::vector<uint16_t> samples;
  } cases[] = {
      {"8-bit", 0x00, false, {0x12, 0x34}},
      {"16-bit colour", 0x10, false, {0x1234}},
      {"matte", 0x10, true, {0x3412}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For each depth the two bytes fill the plane exactly: width 1 for one 16-bit sample, width 2
    // for two 8-bit samples.
    PlaneIntake4k intake(Shape(c.depth, c.depth == 0x10 ? 1 : 2, 1), c.lowByteFirst);
    EXPECT_EQ(PlaneIntake4k::Step::kComplete, intake.Feed(Bytes{0x12, 0x34}));
    EXPECT_EQ(c.samples, intake.Take().samples);
  }
}

TEST(PlaneIntake4kTest, BytesPastThePlanesEndAreRefused) {
  // A 2 x 2 8-bit plane expects 4 bytes. After 3 have come, a 2-byte transfer overshoots by one
  // and is refused whole, so received stays at 3.
  PlaneIntake4k intake(Shape(0x00, 2, 2), false);
  EXPECT_EQ(PlaneIntake4k::Step::kMore, intake.Feed(Bytes{1, 2, 3}));
  EXPECT_EQ(PlaneIntake4k::Step::kRefused, intake.Feed(Bytes{4, 5}));
  EXPECT_FALSE(intake.problem().empty());
  EXPECT_EQ(3u, intake.received());
  EXPECT_EQ(4u, intake.expected());
}

}  // namespace
}  // namespace qx::sim
