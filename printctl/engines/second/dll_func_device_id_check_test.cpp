// The engine base's device check by the model the printer's device-ID text names. The base's slots a
// model does not offer are tested in dll_func_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "engines/dll_func.h"
#include "link/link_test_fixture.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc;
using printctl::CUSBPrinterCtrlBaseMtx;

// An engine that names a model and offers no operation of its own.
class ModelNamingEngine : public CDllFunc {
 public:
  explicit ModelNamingEngine(const char* modelText) : CDllFunc(14) { SetDeviceID(0x7F3E, 0x2100, modelText); }
};

class DeviceIdCheckTest : public AttachedLinkTest {
 protected:
  void SetUp() override {
    AttachedLinkTest::SetUp();
    printctl::g_interfaceName.store("USB");
  }

  // A printer whose device ID is `deviceId`, registered as a search would: its usbNo.
  int32_t AddPrinterNaming(const std::string& serial, const std::string& deviceId) {
    auto function = AddPrinter(serial, kListedProductId, nullptr, deviceId);
    if (!function) return -1;
    return printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
  }
};

TEST_F(DeviceIdCheckTest, ThePrinterMustNameTheEnginesModel) {
  const struct {
    const char* name;
    const char* deviceId;
    int32_t result;
  } cases[] = {
      {"the model among other fields", "MFG:QX;CMD:QX;MDL:QX85D23D264D;CLS:PRINTER;", Error_NoError},
      {"another model of the same USB ids", "MFG:QX;MDL:VU85D23D264D;CLS:PRINTER;", Error_FuncParamError},
      {"the model cut short", "MFG:QX;MDL:QX85D23D264D", Error_FuncParamError},
      {"no device ID at all", "", Error_FuncParamError},
  };
  ModelNamingEngine engine("MDL:QX85D23D264D;");
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t usbNo = AddPrinterNaming("5C000" + std::to_string(serial++), c.deviceId);
    ASSERT_GE(usbNo, 0);
    CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo));
    EXPECT_EQ(engine.CheckDeviceID(&port, 0), c.result);
    // The channel the check opened is closed again: nothing of the printer stays held.
    EXPECT_FALSE(port.IsHandleOpen(CUSBPrinterCtrlBaseMtx::kControlMask));
    EXPECT_EQ(port.IsPortBusy(2), 0);
  }
  EXPECT_EQ(engine.CheckDeviceID(nullptr, 0), Error_FuncParamError);
}

TEST_F(DeviceIdCheckTest, AnOpenChannelIsUsedAndLeftOpen) {
  const int32_t usbNo = AddPrinterNaming("5C0101", "MDL:QXD41D;CLS:PRINTER;");
  ASSERT_GE(usbNo, 0);
  ModelNamingEngine engine("MDL:QXD41D;");
  CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(port.OpenControl("USB"));
  EXPECT_EQ(engine.CheckDeviceID(&port, 0), Error_NoError);
  EXPECT_TRUE(port.IsHandleOpen(CUSBPrinterCtrlBaseMtx::kControlMask));
}

TEST_F(DeviceIdCheckTest, AChannelHeldElsewhereIsThePortsError) {
  const int32_t usbNo = AddPrinterNaming("5C0201", "MDL:QX85D23D264D;");
  ASSERT_GE(usbNo, 0);
  ModelNamingEngine engine("MDL:QX85D23D264D;");
  CUSBPrinterCtrlBaseMtx holder(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(holder.OpenControl("USB"));
  CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo));
  // One attempt for a time-out of 0; retried until the time-out otherwise.
  EXPECT_EQ(engine.CheckDeviceID(&port, 0), printctl::kErrorPortBusy);
  EXPECT_EQ(engine.CheckDeviceID(&port, 1000), printctl::kErrorOpenTimeout);
  ASSERT_TRUE(holder.CloseControl());
  EXPECT_EQ(engine.CheckDeviceID(&port, 1000), Error_NoError);
}

}  // namespace
}  // namespace qx::testing
