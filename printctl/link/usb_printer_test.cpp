/*
 * Tests CUSBPrinter's transfers over the fixture's link. Whole transfers succeed and report their
 * byte count, while a short transfer, a closed pipe or a null link returns false and leaves an
 * error on the wrapper.
 */
#include "link/usb_printer.h"

#include <gtest/gtest.h>

#include "link/family23/usb_printer23_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter;
using printctl::CUSBPrinterCtrlBaseMtx;

using UsbPrinterTest = Printer23LinkTest;

TEST_F(UsbPrinterTest, WholeTransfersSucceedAndReportTheirCount) {
  CUSBPrinter base;
  const uint8_t frame[] = {1, 2, 3, 4, 5};
  uint32_t count = 0;
  // The queued answer is what the following Receive reads back.
  family->AnswerNextWrite({9, 8, 7});
  EXPECT_TRUE(base.Send(link.get(), frame, sizeof(frame), &count));
  EXPECT_EQ(5u, count);
  uint8_t reply[3] = {};
  EXPECT_TRUE(base.Receive(link.get(), reply, sizeof(reply), &count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ((Bytes{9, 8, 7}), Bytes(reply, reply + 3));

  family->AnswerNextWrite({6, 5});
  EXPECT_TRUE(base.SendToPipe(link.get(), printctl::BuildProfile::kOutPipe, frame, 2, nullptr));
  EXPECT_TRUE(base.ReceiveFromPipe(link.get(), printctl::BuildProfile::kInPipe, reply, 2, nullptr));
  // Sent() lists each written frame in order; SendToPipe wrote only the first two bytes.
  EXPECT_EQ((std::vector<Bytes>{{1, 2, 3, 4, 5}, {1, 2}}), Sent());
  EXPECT_EQ(0, base.GetLastError());
  EXPECT_TRUE(base.GetDeviceIdText().empty());
}

TEST_F(UsbPrinterTest, AShortOrFailedTransferTakesTheLinksError) {
  CUSBPrinter base;
  family->AnswerNextWrite({9, 8});
  const uint8_t frame[] = {1};
  ASSERT_TRUE(base.Send(link.get(), frame, 1, nullptr));
  uint8_t reply[4];
  uint32_t count = 99;
  // Four bytes are asked for with two queued, so the short read returns false yet reports the two
  // bytes it got.
  EXPECT_FALSE(base.Receive(link.get(), reply, 4, &count));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(Error_Busy, base.GetLastError());
  EXPECT_EQ(Error_Busy, link->GetLastError());

  // A closed pipe: the link's 1.
  CUSBPrinter other;
  EXPECT_FALSE(other.SendToPipe(link.get(), 3, frame, 1, &count));
  // On failure the count is reset to 0 rather than left at the earlier 2.
  EXPECT_EQ(0u, count);
  EXPECT_EQ(Error_Something, other.GetLastError());
  CUSBPrinter unlinked;
  EXPECT_FALSE(unlinked.ReceiveFromPipe(nullptr, 2, reply, 1, nullptr));
  EXPECT_EQ(Error_Something, unlinked.GetLastError());
}

}  // namespace
}  // namespace qx::testing
