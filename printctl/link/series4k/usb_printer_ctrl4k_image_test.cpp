// The image transfers of the 4k series against a scripted printer: headers, row order, sample bytes,
// piece sizes, and the bands refused before anything is sent.
#include <gtest/gtest.h>

#include <string>

#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_band_fixture.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

// Each sample encodes its column, row and channel, so every byte sent shows where it came from;
// for example x = 1, y = 1, c = 2 gives 0x10 + 4 + 2 + 1 = 0x17, and the + 1 keeps every sample
// non-zero.
uint16_t ByPosition(uint32_t x, uint32_t y, uint32_t c) { return static_cast<uint16_t>(0x10 * y + 4 * x + c + 1); }
// Used where only sizes, refusals or the stride checks matter;
// AShortWriteEndsTheTransferAndFreesTheBuffer matches a frame of these 0x5A bytes.
uint16_t Flat(uint32_t, uint32_t, uint32_t) { return 0x5A; }

class Ctrl4kImageTest : public Printer4kCtrlTest {
 protected:
  // Sizes of the frames sent, headers included.
  std::vector<size_t> FrameSizes() const {
    std::vector<size_t> sizes;
    for (const Bytes& frame : Sent()) sizes.push_back(frame.size());
    return sizes;
  }
};

TEST_F(Ctrl4kImageTest, EightBitPlanesGoRedGreenBlueBottomRowFirst) {
  // Both storage orders must send the same bytes, because rowFromBottom walks a top-down band from
  // its last row in memory.
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    Fresh();
    TestBand4k image(2, 2, 3, 1, bottomUp, ByPosition);
    // left 10, top 20, right 12, bottom 22 become left 0x000A, top 0x0014, width 2 and height 2,
    // each big-endian in the header.
    image.band()->bounds = {10, 20, 12, 22};
    ASSERT_TRUE(ctrl->SendImagePixelBMP4k(image.band()));
    // ESC 'Z' 'T', depth 0x00 for 8-bit samples, then left, top, width and height as 16-bit
    // big-endian fields.
    const Bytes header = {0x1B, 0x5A, 0x54, 0x00, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x02, 0x00, 0x02};
    // Rows from the bottom (y = 1 first); samples of channel c at (x, y) are 0x10 y + 4 x + c + 1.
    EXPECT_EQ((std::vector<Bytes>{header, {0x13, 0x17, 0x03, 0x07}, header, {0x12, 0x16, 0x02, 0x06}, header,
                                  {0x11, 0x15, 0x01, 0x05}}),
              Sent());
    // SendPlanes frees the piece buffer after a successful transfer as well as after a failed one.
    EXPECT_EQ(nullptr, ctrl->transferBuffer);
  }
}

TEST_F(Ctrl4kImageTest, SixteenBitSamplesGoHighByteFirstAndSplitToTwelveBits) {
  const struct {
    uint16_t sample;
    int32_t split;
    Bytes bytes;
  } cases[] = {
      {0xABCD, 0, {0xAB, 0xCD}},
      {0xABCD, 1, {0x0A, 0xBC}},
      {0xFFFF, 1, {0x0F, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    Fresh();
    // A static can be read by the capture-less lambda below, which cannot see c.
    static uint16_t sample;
    sample = c.sample;
    TestBand4k image(1, 1, 3, 2, true, [](uint32_t, uint32_t, uint32_t) { return sample; });
    ASSERT_TRUE(ctrl->SendImagePixelBMP4k12bit(image.band(), c.split));
    // Depth 0x10 marks 16-bit samples; this band is 1 x 1 at the origin.
    const Bytes header = {0x1B, 0x5A, 0x54, 0x10, 0, 0, 0, 0, 0x00, 0x01, 0x00, 0x01};
    EXPECT_EQ((std::vector<Bytes>{header, c.bytes, header, c.bytes, header, c.bytes}), Sent());
  }
}

// Planes follow the sample offsets 0, 2 and 4, so channel c goes as plane c; in this top-down 2 x
// 1 band channel 0 is 1 at x = 0 and 5 at x = 1, each sent high byte first.
TEST_F(Ctrl4kImageTest, SixteenBitPlanesGoInSampleOrder) {
  TestBand4k image(2, 1, 3, 2, false, ByPosition);
  ASSERT_TRUE(ctrl->SendImagePixelBMP4k12bit(image.band(), 0));
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ(6u, sent.size());
  // sent[1], sent[3] and sent[5] are the data frames that follow each plane's header.
  EXPECT_EQ((Bytes{0x00, 0x01, 0x00, 0x05}), sent[1]);
  EXPECT_EQ((Bytes{0x00, 0x02, 0x00, 0x06}), sent[3]);
  EXPECT_EQ((Bytes{0x00, 0x03, 0x00, 0x07}), sent[5]);
}

// With asStored, rows are copied whole, with no byte swap or shift, and the matte's single plane
// gets a single header.
TEST_F(Ctrl4kImageTest, TheMattePlaneGoesAsStoredBottomRowFirst) {
  TestBand4k matte(2, 2, 1, 2, false, ByPosition);
  ASSERT_TRUE(ctrl->SendMatteImage(matte.band()));
  const Bytes header = {0x1B, 0x5A, 0x54, 0x10, 0, 0, 0, 0, 0x00, 0x02, 0x00, 0x02};
  // Samples in memory order (this host stores the low byte first), the row y = 1 first.
  EXPECT_EQ((std::vector<Bytes>{header, {0x11, 0x00, 0x15, 0x00, 0x01, 0x00, 0x05, 0x00}}), Sent());
}

// An 8-bit row of 1000 pixels is 1000 bytes, and 300 rows exceed 262144 bytes, so a piece holds
// 262144 / 1000 = 262 rows, then the last 38; a 16-bit row of 2000 bytes gives 131 + 131 + 38.
// Each plane starts with its 12-byte header.
TEST_F(Ctrl4kImageTest, LargeBandsGoInPiecesOfAtMost256KiB) {
  const struct {
    const char* name;
    uint32_t sampleBytes;
    std::vector<size_t> plane;
  } cases[] = {
      {"8-bit", 1, {12, 262 * 1000, 38 * 1000}},
      {"16-bit", 2, {12, 131 * 2000, 131 * 2000, 38 * 2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TestBand4k image(1000, 300, 3, c.sampleBytes, true, Flat);
    ASSERT_TRUE(c.sampleBytes == 1 ? ctrl->SendImagePixelBMP4k(image.band())
                                   : ctrl->SendImagePixelBMP4k12bit(image.band(), 0));
    std::vector<size_t> expected;
    for (int plane = 0; plane < 3; ++plane) expected.insert(expected.end(), c.plane.begin(), c.plane.end());
    EXPECT_EQ(expected, FrameSizes());
  }
}

// 0x40000 x 3 exceeds a piece, and 262144 / 0x40000 gives 1 row; for 0x40001, 262144 / 0x40001 is
// 0 and the lower bound lifts it to 1; 131070 gives 2 rows, using 262140 bytes.
TEST_F(Ctrl4kImageTest, APieceHoldsAtLeastOneRow) {
  const struct {
    uint32_t rowBytes, height, rows;
  } cases[] = {
      {1000, 300, 262}, {2000, 300, 131}, {100, 10, 10}, {0x40000, 3, 1}, {0x40001, 3, 1}, {131070, 9, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.rows, CUSBPrinterCtrl4k::RowsPerPiece(c.rowBytes, c.height)) << c.rowBytes << " x " << c.height;
  }
}

// MakeImageHeader refuses each of these before any write: the fields are 16 bits wide, left and
// top must not be negative, and the width is computed in 64 bits, so INT32_MIN to INT32_MAX is
// 4294967295 rather than a wrapped value.
TEST_F(Ctrl4kImageTest, BandsTheHeaderCannotCarryAreRefusedBeforeAnythingIsSent) {
  const struct {
    const char* name;
    QXRect bounds;
  } cases[] = {
      {"no width", {5, 0, 5, 2}},
      {"negative width", {5, 0, 4, 2}},
      {"no height", {0, 7, 2, 7}},
      {"width 65536", {0, 0, 65536, 1}},
      {"width above 262144", {0, 0, 262145, 1}},
      {"height 65536", {0, 0, 1, 65536}},
      {"left of 0", {-1, 0, 1, 1}},
      {"left past 65535", {65536, 0, 65537, 1}},
      {"top past 65535", {0, 65536, 1, 65537}},
      {"width across the int32 range", {INT32_MIN, 0, INT32_MAX, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The pixels themselves are valid, so only the replaced bounds cause the refusal.
    TestBand4k image(2, 2, 3, 1, true, Flat);
    image.band()->bounds = c.bounds;
    EXPECT_FALSE(ctrl->SendImagePixelBMP4k(image.band()));
    EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
    EXPECT_FALSE(ctrl->SendImagePixelBMP4k12bit(image.band(), 0));
    EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
    EXPECT_FALSE(ctrl->SendMatteImage(image.band()));
    EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
    EXPECT_TRUE(Sent().empty());
  }
}

TEST_F(Ctrl4kImageTest, BandsWhoseRowsDoNotFitTheirStrideAreRefused) {
  TestBand4k image(4, 2, 3, 1, true, Flat, 0);
  // Four 3-byte pixels need a 12-byte stride.
  image.band()->rowBytes = 11;  // a 4-pixel row takes 12
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k(image.band()));
  EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
  // The stride is checked by its magnitude, so -11 is refused exactly like 11.
  image.band()->rowBytes = -11;
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k(image.band()));
  // A stride of 0 is below any row of width × pixelBytes bytes.
  image.band()->rowBytes = 0;
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k(image.band()));
  image.band()->rowBytes = 12;
  // A 12-byte stride holds only two of the 6-byte pixels of the 12-bit transfer.
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k12bit(image.band(), 0));  // 6-byte pixels
  image.band()->baseAddr = nullptr;
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k(image.band()));
  EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k(nullptr));
  // 1000 is the code that the null-band check sets.
  EXPECT_EQ(1000, ctrl->GetLastError());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kImageTest, AShortWriteEndsTheTransferAndFreesTheBuffer) {
  TestBand4k image(3, 2, 3, 1, true, Flat);
  // A 3 x 2 plane of 8-bit samples is 6 bytes, so the first data frame matches the refusal.
  family->RefuseFrame(Bytes(6, 0x5A));  // the first plane's data
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k(image.band()));
  EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  EXPECT_EQ(nullptr, ctrl->transferBuffer);
  // The first plane's header and its refused data; once ok is false the loops stop before the
  // second header.
  EXPECT_EQ(2u, Sent().size());
}

TEST_F(Ctrl4kImageTest, PlanesNeedTheOutPipe) {
  ctrl.reset();
  // Rebuilt on usbNo, the control fails NeedsOutPipe, and the test expects Error_Something.
  ctrl = MakeCtrl(usbNo);
  TestBand4k image(1, 1, 3, 2, true, Flat);
  EXPECT_FALSE(ctrl->SendImagePixelBMP4k12bit(image.band(), 0));
  EXPECT_EQ(Error_Something, ctrl->GetLastError());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace qx::testing
