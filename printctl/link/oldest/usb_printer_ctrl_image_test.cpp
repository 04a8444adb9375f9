// Images and planes as they go out, and the prints of printer 5 against a scripted printer: the
// padding of the data, the headers, the plane split and the page printed in parts.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "link/oldest/usb_printer_ctrl_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl;

// A band of `width` x `height` pixels whose bytes count up from 0, stored as `rowBytes` says.
struct TestBand {
  // Pixel bytes count 0, 1, 2 and on from the lowest address, wrapping after 255; a negative
  // rowBytes makes the row at the lowest address the top row.
  TestBand(int32_t width, int32_t height, int32_t rowBytes, int32_t left = 0, int32_t top = 0)
      : pixels(static_cast<size_t>(std::abs(rowBytes)) * height) {
    std::iota(pixels.begin(), pixels.end(), 0);
    band = {pixels.data(), rowBytes, {left, top, left + width, top + height}};
  }
  std::vector<uint8_t> pixels;
  QXDBandImageParams band;
};

// Joins the writes from index `from` onward, so passing 1 leaves out the plane header.
Bytes JoinPieces(const std::vector<Bytes>& pieces, size_t from = 0) {
  Bytes all;
  for (size_t i = from; i < pieces.size(); ++i) all.insert(all.end(), pieces[i].begin(), pieces[i].end());
  return all;
}

TEST_F(OldestCtrlTest, PlaneDataGoesOutInWholePiecesAndOnePaddedBlock) {
  struct Case {
    int32_t width, height;
    std::vector<size_t> writes;  // after the header
  };
  // The rule behind the expected writes: whole 4096-byte pieces first, then the rest in whole
  // 64-byte blocks, then one zero-padded block. 4196 bytes give 4096, 64 and a last 64 holding 36
  // bytes; 200 give 192 and a 64 holding 8; 192 give one write of 192.
  const Case cases[] = {
      {4096, 2, {4096, 4096}},
      {4196, 1, {4096, 64, 64}},  // 4096 + 100
      {100, 2, {192, 64}},        // 200 = 192 + 8
      {8, 4, {64}},
      {64, 3, {192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * c.height);
    Fresh();
    Bytes plane(static_cast<size_t>(c.width) * c.height);
    std::iota(plane.begin(), plane.end(), 1);
    ASSERT_TRUE(ctrl->SendImagePlane(plane.data(), 0, 0, c.width, c.height, '2'));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(c.writes.size() + 1, sent.size());
    for (size_t i = 0; i < c.writes.size(); ++i) EXPECT_EQ(c.writes[i], sent[i + 1].size()) << i;
    Bytes expected = plane;
    // Rounds up to a multiple of 64, so 200 bytes become 256.
    expected.resize((plane.size() + 63) / 64 * 64, 0);
    EXPECT_EQ(expected, JoinPieces(sent, 1));
  }
}

TEST_F(OldestCtrlTest, PlaneHeadersTurnWithThePage) {
  struct Case {
    int32_t sidePrint;
    int16_t pageY;
    QXRect r;
    Bytes header;
  };
  // Turned, x is printPixelY minus bottom: 300 - 70 = 230, while 60 - 70 clamps to 0; y takes left
  // and the sides swap to 50 by 100.
  const Case cases[] = {
      {0, 0, {10, 20, 110, 70}, Block({0x1B, 'Z', '1', 0, 10, 0, 20, 0, 100, 0, 50})},
      {1, 300, {10, 20, 110, 70}, Block({0x1B, 'Z', '1', 0, 230, 0, 10, 0, 50, 0, 100})},
      {1, 60, {10, 20, 110, 70}, Block({0x1B, 'Z', '1', 0, 0, 0, 10, 0, 50, 0, 100})},  // bottom past the page
  };
  for (const Case& c : cases) {
    Fresh();
    ctrl->sidePrint = c.sidePrint;
    ctrl->printPixelY = c.pageY;
    // 5000 bytes cover the 100 x 50 plane.
    Bytes plane(5000, 0);
    ASSERT_TRUE(ctrl->SendImagePlane(plane.data(), c.r.left, c.r.top, c.r.right, c.r.bottom, '1'));
    EXPECT_EQ(c.header, Sent().at(0));
  }
}

TEST_F(OldestCtrlTest, ImageRowsGoOutTopRowFirstWhateverTheStorage) {
  // Two rows of two pixels, rows padded to 8 bytes where the stride says so.
  struct Case {
    const char* name;
    int32_t rowBytes;
    Bytes expected;
  };
  // Row at the lowest address holds bytes 0..; the other row starts at |rowBytes|.
  const Case cases[] = {
      {"top-down, contiguous", -6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"top-down, padded", -8, {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13}},
      {"bottom-up, padded", 8, {8, 9, 10, 11, 12, 13, 0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Placed at 3, 4 so the header shows the origin as well as the 2 x 2 size.
    TestBand band(2, 2, c.rowBytes, 3, 4);
    ASSERT_TRUE(ctrl->SendImage(&band.band));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(Block({0x1B, 'Z', 'T', 0, 3, 0, 4, 0, 2, 0, 2}), sent[0]);
    Bytes expected = c.expected;
    expected.resize(64, 0);
    EXPECT_EQ(expected, sent[1]);
  }
}

TEST_F(OldestCtrlTest, PlanesAreTheComplementsOfBlueGreenAndRed) {
  // Pixel bytes 0 to 5 split as 0 and 3 to Y, 1 and 4 to M, 2 and 5 to C, each complemented: 255,
  // 252, then 254, 251, then 253, 250.
  TestBand band(2, 1, -6);
  // A 2 x 1 page prints in one part: three header and data pairs, then ESC P, seven writes in all.
  ctrl->printPixelX = 2;
  ctrl->printPixelY = 1;
  ASSERT_TRUE(ctrl->SendImagePrint1460(&band.band));
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ(7u, sent.size());
  const Bytes planes[3] = {{255, 252}, {254, 251}, {253, 250}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Block({0x1B, 'Z', static_cast<uint8_t>('1' + i), 0, 0, 0, 0, 0, 2, 0, 1}), sent[2 * i]);
    Bytes data = planes[i];
    data.resize(64, 0);
    EXPECT_EQ(data, sent[2 * i + 1]);
  }
  EXPECT_EQ(Block({0x1B, 'P'}), sent[6]);
  // This form keeps the planes until the end, and they are freed there all the same.
  EXPECT_EQ(nullptr, ctrl->planeY);
}

TEST_F(OldestCtrlTest, LongPagesArePrintedInParts) {
  struct Case {
    int16_t length;
    int32_t sidePrint;
    size_t printOuts;
  };
  // 3134 lines print in one part and 3135 in three; turned, the same printPixelY prints in one
  // part.
  const Case cases[] = {{3134, 0, 1}, {3135, 0, 3}, {3135, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Fresh(5);
    family->SetUnasked({OldestIdle()});
    TestBand band(1, 2, -3);
    ctrl->printPixelX = 1200;
    ctrl->printPixelY = c.length;
    ctrl->sidePrint = c.sidePrint;
    ASSERT_TRUE(ctrl->SendImagePrint1460(&band.band));
    const std::vector<Bytes> sent = Sent();
    std::vector<uint8_t> order;
    for (const Bytes& b : sent) {
      // Keeps the 64-byte writes that start with ESC: a plane header gives its plane letter, ESC P
      // gives P. Data writes here begin with a complemented pixel byte, never ESC.
      if (b.size() == 64 && b[0] == 0x1B) order.push_back(b[1] == 'P' ? 'P' : b[2]);
    }
    const std::vector<uint8_t> expected =
        c.printOuts == 3 ? std::vector<uint8_t>{'1', 'P', '2', 'P', '3', 'P'} : std::vector<uint8_t>{'1', '2', '3', 'P'};
    EXPECT_EQ(expected, order);
  }
}

TEST_F(OldestCtrlTest, ALongPagePartThatFailsEndsThePrintAndFreesThePlanes) {
  // The status read after the first part carries code 0x92 with sub-code 2, which maps to 1002.
  family->SetUnasked({OldestStatus(2, 0x92, 2)});
  TestBand band(1, 2, -3);
  // 4000 lines make the page long, so a print-out follows plane 1.
  ctrl->printPixelY = 4000;
  EXPECT_FALSE(ctrl->SendImagePrint1460(&band.band));
  EXPECT_EQ(1002, ctrl->GetLastError());
  EXPECT_EQ(nullptr, ctrl->planeM);
  EXPECT_EQ(3u, Sent().size());  // plane 1 and the first print-out
}

TEST_F(OldestCtrlTest, ThreadFormsCheckTheSettledStatusBeforeEachPrintOut) {
  struct Case {
    const char* name;
    Bytes polled;
    bool ok;
    int32_t error;
    int32_t printedOut;
  };
  // Two equal answers settle the status: idle, and stopped through sub-code '2', let the print-out
  // go; printing 'Y' and the 0x91 fault are left as the error and stop the print before any
  // print-out.
  const Case cases[] = {
      {"idle", OldestIdle(), true, 0, 1},
      {"stopped", OldestPrinting('2'), true, 0, 1},
      {"printing", OldestPrinting('Y'), false, 102, 0},
      {"fault", OldestStatus(2, 0x91, 2), false, 1001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(5);
    family->SetUnasked({OldestIdle()});
    TestBand band(1, 1, -3);
    ctrl->printPixelY = 1;
    // The three planes (six writes) answer nothing, the two status requests the case's status.
    for (int i = 0; i < 6; ++i) family->AnswerNextWrite({});
    family->AnswerNextWrite(c.polled);
    family->AnswerNextWrite(c.polled);
    EXPECT_EQ(c.ok, ctrl->SendImagePrint1460Ex(&band.band));
    EXPECT_EQ(c.error, ctrl->GetLastError());
    EXPECT_EQ(c.printedOut, ctrl->printedOut);
    // The planes are freed whichever way the check goes.
    EXPECT_EQ(nullptr, ctrl->planeY);
  }
}

TEST_F(OldestCtrlTest, PlaneSizesTheHeadersCannotCarryAreRefused) {
  // Zero width, zero height, inverted sides, 65536 wide and 70000 high: each one fails FitsPlane.
  const QXRect bounds[] = {{0, 0, 0, 10}, {0, 0, 10, 0}, {10, 0, 0, 10}, {0, 0, 65536, 1}, {0, 0, 1, 70000}};
  uint8_t pixel[3] = {};
  for (const QXRect& r : bounds) {
    QXDBandImageParams band{pixel, 3, r};
    EXPECT_FALSE(ctrl->SendImagePrint1460(&band));
    EXPECT_EQ(1000, ctrl->GetLastError());
    EXPECT_FALSE(ctrl->SendImage(&band));
    EXPECT_EQ(1000, ctrl->GetLastError());
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(OldestCtrlTest, PlacesTheHeadersCannotCarryAreRefused) {
  // A left or top of -1 or 65536, tried in both orientations since the origin is checked before a
  // turned header is built.
  const QXRect bounds[] = {{-1, 0, 9, 10}, {0, -1, 10, 9}, {65536, 0, 65546, 10}, {0, 65536, 10, 65546}};
  for (const int32_t sidePrint : {0, 1}) {
    for (const QXRect& r : bounds) {
      SCOPED_TRACE(::testing::Message() << sidePrint << ": " << r.left << ", " << r.top);
      Fresh();
      ctrl->sidePrint = sidePrint;
      ctrl->printPixelY = 100;
      TestBand band(10, 10, 30, r.left, r.top);
      // This form allocates the planes first; the refusal comes from SendImagePlane before its
      // header is written, so nothing goes out.
      EXPECT_FALSE(ctrl->SendImagePrint1460(&band.band));
      EXPECT_EQ(1000, ctrl->GetLastError());
      EXPECT_FALSE(ctrl->SendImage(&band.band));
      EXPECT_EQ(1000, ctrl->GetLastError());
      EXPECT_TRUE(Sent().empty());
    }
  }
}

}  // namespace
}  // namespace qx::testing

namespace qx::testing {
namespace {

TEST_F(OldestCtrlTest, TheSeries4PrintFollowsThePageToItsEnd) {
  // Planes and print-out answer nothing; the settled-status request before the print-out reads idle
  // twice; the print-end wait reads the unasked status.
  TestBand band(2, 2, -6);
  ctrl->printPixelY = 2;
  ctrl->maxCount = 1;
  for (int i = 0; i < 6; ++i) family->AnswerNextWrite({});
  family->AnswerNextWrite(OldestIdle());
  family->AnswerNextWrite(OldestIdle());
  // The stage goes from 'Y' to '1', which rises, so no sheet is counted until the idle read counts
  // one, which stays within maxCount.
  family->SetUnasked({OldestPrinting('Y'), OldestPrinting('1'), OldestIdle()});
  ASSERT_TRUE(ctrl->SendImagePrint(&band.band));
  EXPECT_EQ(1, ctrl->count);
  EXPECT_EQ(1, ctrl->printedOut);
  EXPECT_EQ(nullptr, ctrl->planeC);
  EXPECT_GE(family->unaskedReads(), 3);
  // The wait leaves the printer closed.
  EXPECT_FALSE(ctrl->IsHandleOpen(CUSBPrinterCtrl::kOutPipeMask));
  const std::vector<Bytes> sent = Sent();
  // Six plane writes, two status requests and the print-out.
  ASSERT_EQ(9u, sent.size());
  EXPECT_EQ(Block({0x1B, 'P'}), sent.back());
}

}  // namespace
}  // namespace qx::testing
