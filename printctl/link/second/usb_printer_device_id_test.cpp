// The second build's device check: the device's ID text must name the command set's model, whatever
// the record asks for.
#include <gtest/gtest.h>

#include <string>

#include "link/model16/usb_printer16.h"
#include "link/second/usb_printer16_sim_test_fixture.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter16;
using printctl::CUSBPrinterCtrlBaseMtx;
using Printer16DeviceIdTest = Printer16SimTest;

TEST_F(Printer16DeviceIdTest, TheDeviceMustNameTheModelWhateverTheRecordSays) {
  struct Case {
    const char* name;
    std::string deviceId;
    int16_t printerID;
    bool accepted;
    int32_t lastError;
  };
  const Case cases[] = {
      {"its own text", "MFG:QX;MODEL:QX1600DW;", 25, true, 0},
      {"its own text, any record", "MFG:QX;CMD:QX;MODEL:QX1600DW;CLS:PRINTER;", 2100, true, 0},
      {"another model", "MFG:QX;MODEL:QX1700DW;", 25, false, Error_DeviceNotFound},
      {"the text cut short", "MFG:QX;MODEL:QX1600DW", 25, false, Error_DeviceNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXDIDinfo record = AddPrinter16({}, c.deviceId);
    record.printerID = c.printerID;
    CUSBPrinterCtrlBaseMtx port(record.usbNo);
    ASSERT_TRUE(OpenPort16(port));
    CUSBPrinter16 printer;
    EXPECT_EQ(c.accepted, printer.CheckIdInfo(&port, &record));
    if (!c.accepted) {
      EXPECT_EQ(c.lastError, printer.GetLastError());
    }
    // Without the control channel the device's ID cannot be read.
    port.CloseControl();
    EXPECT_FALSE(printer.CheckIdInfo(&port, &record));
    EXPECT_EQ(Error_Something, printer.GetLastError());
    port.ClosePort();
    simulator().RemoveDevice(kSerial16Second);
  }
}

}  // namespace
}  // namespace qx::testing
