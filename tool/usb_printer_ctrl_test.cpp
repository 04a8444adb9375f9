// Opening, counting and moving bytes through the tool's link, through both interface libraries.
#include "tool/usb_printer_ctrl.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/event.h"
#include "tool/link_errors.h"
#include "tool/tool_test_fixture.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using tool::CUSBPrinterCtrl;

// Four bytes sent as one frame; the tests check only that the printer receives them unchanged.
const Frame kFrame = {0x1B, 0x45, 0x57, 0x55};

class UsbPrinterCtrlTest : public ToolPrinterTest {};

// The printer is installed with Qormant's driver, so Open's first attempt succeeds. The device
// path stays empty because Qormant opens devices by index, not by path.
TEST_F(UsbPrinterCtrlTest, OpensThroughQormantFirst) {
  SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
  AddR85();
  CUSBPrinterCtrl link;
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(link.GetBackEnd(), CUSBPrinterCtrl::kBackEndQormant);
  EXPECT_EQ(link.GetLastError(), tool::kErrorNone);
  EXPECT_STREQ(link.GetDevicePath(), "");
  EXPECT_TRUE(link.IsBulkHandleOpen(0));
  EXPECT_TRUE(link.IsBulkHandleOpen(1));
  // Only pipes 0 and 1 exist; any other index reports not open.
  EXPECT_FALSE(link.IsBulkHandleOpen(2));
  EXPECT_EQ(link.Write(kFrame.data(), 4), 4u);
  EXPECT_EQ(Sent(), std::vector<Frame>{kFrame});
}

// With no driver set, the printer is not under Qormant's driver. With noQormant_, the Qormant
// attempt fails, so Open falls back to Qorvane and keeps the path it found in m_devicePath.
TEST_F(UsbPrinterCtrlTest, FallsBackToQorvaneAndKeepsThePathItFound) {
  AddR85();
  CUSBPrinterCtrl link(noQormant_);
  EXPECT_FALSE(link.OpenViaQormant());
  EXPECT_EQ(link.GetLastError(), tool::kErrorSomething);
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(link.GetBackEnd(), CUSBPrinterCtrl::kBackEndQorvane);
  EXPECT_EQ(std::string(link.GetDevicePath()), Function("5A1234")->devicePath());
  EXPECT_EQ(link.Write(kFrame.data(), 4), 4u);
  EXPECT_EQ(Sent(), std::vector<Frame>{kFrame});
}

// A second Open on an already open link fails without touching the back-end or the handles it
// holds.
TEST_F(UsbPrinterCtrlTest, OpenFailsOnAnOpenLinkWithError1) {
  SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
  AddR85();
  CUSBPrinterCtrl link;
  ASSERT_TRUE(link.Open());
  EXPECT_FALSE(link.OpenViaQormant());
  EXPECT_EQ(link.GetLastError(), tool::kErrorSomething);
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(link.GetLastError(), tool::kErrorSomething);
  EXPECT_EQ(link.GetBackEnd(), CUSBPrinterCtrl::kBackEndQormant);
  // The handles it had stay usable.
  EXPECT_EQ(link.Write(kFrame.data(), 4), 4u);
}

// The other printer has the same vendor id but product 0x2100. Open finds nothing and leaves both
// handles closed. FindDevicePath matches on both ids, so it finds that printer only when asked for
// 0x2100.
TEST_F(UsbPrinterCtrlTest, NoPrinterOfTheModelOpensNothing) {
  AddPrinter("OTHER1", 0x2100);  // a 23 printer of the same maker
  CUSBPrinterCtrl link;
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(link.GetLastError(), tool::kErrorDeviceNotFound);
  EXPECT_FALSE(link.IsBulkHandleOpen(0));
  EXPECT_FALSE(link.IsBulkHandleOpen(1));
  EXPECT_EQ(link.GetPrinterCount(), 0);
  char path[CUSBPrinterCtrl::kDevicePathSize] = "unchanged";
  EXPECT_FALSE(link.FindDevicePath(path, CUSBPrinterCtrl::kVendorId, CUSBPrinterCtrl::kProductId));
  EXPECT_TRUE(link.FindDevicePath(path, CUSBPrinterCtrl::kVendorId, 0x2100));
  EXPECT_EQ(std::string(path), Function("OTHER1")->devicePath());
}

// Order matters: the first two printers are added under the default driver and the last three
// under Qormant's. Each library therefore sees a different part of the set.
TEST_F(UsbPrinterCtrlTest, CountsThePrintersOfTheModelThroughEachLibrary) {
  AddR85({}, "R85001");
  AddPrinter("OTHER1", 0x2100);
  SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
  AddR85({}, "R85002");
  AddR85({}, "R85003");
  AddPrinter("OTHER2", 0x2100);
  CUSBPrinterCtrl link;
  // Each printer is seen through the library of the driver it is installed with, and counts once.
  EXPECT_EQ(link.CountViaQormant(), 2);
  // Only R85001 counts here; OTHER1 has the wrong product id.
  EXPECT_EQ(link.CountViaQorvane(), 1);
  // GetPrinterCount is the two counts added: 2 + 1.
  EXPECT_EQ(link.GetPrinterCount(), 3);
  CUSBPrinterCtrl qorvaneOnly(noQormant_);
  // When Qormant opens nothing, the total is the Qorvane count alone: 0 + 1.
  EXPECT_EQ(qorvaneOnly.CountViaQormant(), 0);
  EXPECT_EQ(qorvaneOnly.GetPrinterCount(), 1);
  // Counting leaves nothing open on the printers.
  EXPECT_FALSE(link.IsBulkHandleOpen(0));
}

// A Qormant whose every open succeeds: counting it must still end.
QXHANDLE AlwaysOpenCont(int32_t, int32_t) { return plat::CreateEvent(true, false); }
// Each call returns a new, valid event handle, so no index ever fails to open.
QXHANDLE AlwaysOpenBulk(const char*, int32_t) { return plat::CreateEvent(true, false); }
int32_t AcceptVendor(uint16_t) { return 1; }
int32_t RefuseVendor(uint16_t) { return 0; }
int32_t AcceptProducts(const uint16_t*, int32_t) { return 1; }

// Binds the fake functions above, with `setVendor` for the vendor id.
void BindFakeQormant(tool::CImportApi_Qormant* api, tool::SetVenderIDProc* setVendor) {
  api->SetVenderID = setVendor;
  api->SetProductID = AcceptProducts;
  api->UsbOpenCont = AlwaysOpenCont;
  api->UsbOpenBulk = AlwaysOpenBulk;
}

// Only the kMaxQormantDevices cap can end this count, so it must come out at exactly 32.
TEST_F(UsbPrinterCtrlTest, CountingThroughQormantStopsAt32) {
  tool::CImportApi_Qormant endless;
  BindFakeQormant(&endless, AcceptVendor);
  CUSBPrinterCtrl link(endless);
  EXPECT_EQ(link.CountViaQormant(), CUSBPrinterCtrl::kMaxQormantDevices);
}

TEST_F(UsbPrinterCtrlTest, AVendorRefusedByQormantCountsNothingAndOpensNothing) {
  // A printer of the model is present, so the zero count and the failed open come from the refused
  // vendor alone.
  AddR85();
  tool::CImportApi_Qormant refusing;
  BindFakeQormant(&refusing, RefuseVendor);
  CUSBPrinterCtrl link(refusing);
  EXPECT_EQ(link.CountViaQormant(), 0);
  EXPECT_FALSE(link.OpenViaQormant());
  EXPECT_EQ(link.GetLastError(), tool::kErrorSomething);
  EXPECT_FALSE(link.IsBulkHandleOpen(0));
}

TEST_F(UsbPrinterCtrlTest, TransfersOnClosedHandlesAreError1) {
  // A link that was never opened still has both handles invalid, so each transfer returns 0.
  CUSBPrinterCtrl link;
  uint8_t buffer[4];
  EXPECT_EQ(link.Write(kFrame.data(), 4), 0u);
  EXPECT_EQ(link.GetLastError(), tool::kErrorSomething);
  EXPECT_EQ(link.Read(buffer, 4), 0u);
  EXPECT_EQ(link.GetLastError(), tool::kErrorSomething);
}

TEST_F(UsbPrinterCtrlTest, AShortReadIsError101) {
  auto printer = AddScriptedR85();
  // The scripted printer answers the next write with three bytes, fewer than the five the read
  // asks for.
  printer->AnswerNextWrite({0xE4, 0x44, 0x4F});
  CUSBPrinterCtrl link;
  ASSERT_TRUE(link.Open());
  ASSERT_EQ(link.Write(kFrame.data(), 4), 4u);
  uint8_t buffer[5] = {};
  EXPECT_EQ(link.Read(buffer, 5), 3u);
  EXPECT_EQ(link.GetLastError(), tool::kErrorBusy);
  // The third reply byte in place shows the short read still delivered what came.
  EXPECT_EQ(buffer[2], 0x4F);
}

TEST_F(UsbPrinterCtrlTest, AReadFromAPrinterThatDoesNotAnswerEndsAtTheBoundWith101) {
  // The device layer's own bound far beyond the link's: what ends the read is the link.
  ScopedEnv farBound("QX_USB_TRANSFER_TIMEOUT_MS", "600000");
  AddScriptedR85();
  // The first pass uses g_QormantApi and the second noQormant_, on which Qormant opens fail, so
  // the bound is checked whichever way Open went.
  for (auto* qormant : {&tool::g_QormantApi, &noQormant_}) {
    CUSBPrinterCtrl link(*qormant);
    ASSERT_TRUE(link.Open());
    uint8_t buffer[5];
    const uint32_t start = plat::GetTickCount();
    EXPECT_EQ(link.Read(buffer, sizeof buffer), 0u);
    // Unsigned subtraction gives the right elapsed time even if the tick count wraps between the
    // two reads.
    const uint32_t took = plat::GetTickCount() - start;
    EXPECT_EQ(link.GetLastError(), tool::kErrorBusy);
    EXPECT_GE(took, CUSBPrinterCtrl::kReadTimeout);
    // Five times kReadTimeout is 50000, far under the device's 600000 setting, so only the link's
    // own bound can end the read in time.
    EXPECT_LT(took, 5 * CUSBPrinterCtrl::kReadTimeout);
  }
}

}  // namespace
}  // namespace qx::testing
