// The full build's identification by the USB ids of the stored hardware ID, and its device check: the
// record's model must be one of the family those ids name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/family23/usb_printer23_test_fixture.h"
#include "link/usb_printer.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter;
using printctl::CUSBPrinterCtrlBaseMtx;

using UsbPrinterHardwareIdTest = Printer23LinkTest;

// Each case adds a device of one product id and checks records against the slot it registers. For
// product id 0x2100, a record naming 2103 is accepted and one naming 2104 or 2140 is refused, so a
// record must name a model of the connected device's family.
TEST_F(UsbPrinterHardwareIdTest, IdRecordsMustBeModelsOfTheConnectedFamily) {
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
    // The serial suffix gives each added printer a distinct name.
    auto function = AddPrinter("D2300" + std::to_string(serial++), c.productId);
    ASSERT_TRUE(function);
    const int32_t slot = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(slot, 0);
    // The port addresses the slot just registered, so the check reads that slot's stored hardware
    // ID.
    CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(slot));
    CUSBPrinter base;
    for (int16_t id : c.accepted) {
      // Records differ only in the model id they name; the slot is always the registered one.
      const QXDIDinfo record = {static_cast<int16_t>(slot), id, {}, 0};
      EXPECT_TRUE(base.CheckIdInfo(&port, &record)) << id;
    }
    for (int16_t id : c.refused) {
      const QXDIDinfo record = {static_cast<int16_t>(slot), id, {}, 0};
      EXPECT_FALSE(base.CheckIdInfo(&port, &record)) << id;
    }
  }
}

TEST_F(UsbPrinterHardwareIdTest, IdRecordsAreRefusedWhenTheDeviceIsNotKnown) {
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
  // A null record or a null link is refused outright.
  EXPECT_FALSE(base.CheckIdInfo(link.get(), nullptr));
  EXPECT_FALSE(base.CheckIdInfo(nullptr, &record));
}

// A row whose hardware ID cannot be read leaves the out record untouched. A readable but unlisted
// one has its printerID set to -1, and usbNo is written only on success.
TEST_F(UsbPrinterHardwareIdTest, PrinterIdComesFromTheStoredUsbIds) {
  struct Case {
    const char* hardwareId;
    bool found;
    int16_t printerID;  // what the out record holds afterwards (it starts at 77)
  };
  const Case cases[] = {
      {"USB\\VID_7F3E&PID_2100&REV_0100", true, 2100},
      {"usb\\vid_7f3e&pid_0045", true, 45},
      {"USB\\VID_2C51&PID_0025", true, 25},
      {"USB\\VID_7F3E&PID_9999", false, -1},  // readable, not listed
      {"USB\\VID_7F3E", false, 77},           // no product id: unreadable
      {"", false, 77},
  };
  int serial = 0;
  for (const Case& c : cases) {
    // The serial keeps each case's device path distinct from the earlier ones.
    const std::string path = "\\\\?\\usb#vid_7f3e&pid_0000#ID" + std::to_string(serial++) + "&0#{x}";
    const int32_t usbNo = printctl::RegisterDevicePath(path.c_str(), c.hardwareId);
    ASSERT_GE(usbNo, 0);
    CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo));
    QXDIDinfo out{};
    out.usbNo = 99;
    out.printerID = 77;
    EXPECT_EQ(c.found, port.GetPrinterID(&out)) << c.hardwareId;
    EXPECT_EQ(c.printerID, out.printerID) << c.hardwareId;
    EXPECT_EQ(c.found ? usbNo : 99, out.usbNo) << c.hardwareId;
    // Both kinds of failure set Error_DeviceNotFound, and a found model leaves the error at 0.
    EXPECT_EQ(c.found ? 0 : Error_DeviceNotFound, port.GetLastError()) << c.hardwareId;
  }
  CUSBPrinterCtrlBaseMtx unregistered(0);
  // A null out record fails before any look-up of the unregistered slot.
  EXPECT_FALSE(unregistered.GetPrinterID(nullptr));
}

}  // namespace
}  // namespace qx::testing
