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
  family->AnswerNextWrite({9, 8, 7});
  EXPECT_TRUE(base.Send(link.get(), frame, sizeof(frame), &count));
  EXPECT_EQ(5u, count);
  uint8_t reply[3] = {};
  EXPECT_TRUE(base.Receive(link.get(), reply, sizeof(reply), &count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ((Bytes{9, 8, 7}), Bytes(reply, reply + 3));

  family->AnswerNextWrite({6, 5});
  EXPECT_TRUE(base.SendToPipe(link.get(), 1, frame, 2, nullptr));
  EXPECT_TRUE(base.ReceiveFromPipe(link.get(), 2, reply, 2, nullptr));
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
  EXPECT_FALSE(base.Receive(link.get(), reply, 4, &count));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(Error_Busy, base.GetLastError());
  EXPECT_EQ(Error_Busy, link->GetLastError());

  // A closed pipe: the link's 1.
  CUSBPrinter other;
  EXPECT_FALSE(other.SendToPipe(link.get(), 3, frame, 1, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(Error_Something, other.GetLastError());
  CUSBPrinter unlinked;
  EXPECT_FALSE(unlinked.ReceiveFromPipe(nullptr, 2, reply, 1, nullptr));
  EXPECT_EQ(Error_Something, unlinked.GetLastError());
}

TEST_F(UsbPrinterTest, IdRecordsMustBeModelsOfTheConnectedFamily) {
  struct Case {
    uint16_t productId;
    std::vector<int16_t> accepted;
    std::vector<int16_t> refused;
  };
  const Case cases[] = {
      {0x2100,
       {31, 34, 2100, 2103, 2120, 2123, 2130, 2133},
       {30, 35, 2099, 2104, 2119, 2124, 2129, 2134, 2140, 44}},
      {0x2140, {35, 38, 2140, 2143}, {34, 39, 2139, 2144, 2100, 44}},
      {0x2300, {44, 2300}, {43, 45, 2301, 2100}},
      {0x0045, {45}, {44, 2300, 46}},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.productId);
    auto function = AddPrinter("D2300" + std::to_string(serial++), c.productId);
    ASSERT_TRUE(function);
    const int32_t slot = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(slot, 0);
    CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(slot));
    CUSBPrinter base;
    for (int16_t id : c.accepted) {
      const QXDIDinfo record = {static_cast<int16_t>(slot), id, {}, 0};
      EXPECT_TRUE(base.CheckIdInfo(&port, &record)) << id;
    }
    for (int16_t id : c.refused) {
      const QXDIDinfo record = {static_cast<int16_t>(slot), id, {}, 0};
      EXPECT_FALSE(base.CheckIdInfo(&port, &record)) << id;
    }
  }
}

TEST_F(UsbPrinterTest, IdRecordsAreRefusedWhenTheDeviceIsNotKnown) {
  // A slot without a registered path, and a device of ids the model table does not list.
  CUSBPrinterCtrlBaseMtx empty(31);
  CUSBPrinter base;
  const QXDIDinfo record = {31, 31, {}, 0};
  EXPECT_FALSE(base.CheckIdInfo(&empty, &record));
  auto function = AddPrinter("C23999", 0x7777);
  ASSERT_TRUE(function);
  const int32_t slot = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
  ASSERT_GE(slot, 0);
  CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(slot));
  EXPECT_FALSE(base.CheckIdInfo(&port, &record));
  EXPECT_FALSE(base.CheckIdInfo(link.get(), nullptr));
  EXPECT_FALSE(base.CheckIdInfo(nullptr, &record));
}

}  // namespace
}  // namespace qx::testing
