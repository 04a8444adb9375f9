// The full build's device check: the device a printer id's family is served by, from its hardware-ID
// text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engines/dll_func.h"
#include "link/device_path_table.h"
#include "link/shared_state_test_fixture.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc;

class CheckDeviceIDTest : public SharedStateTest {
 protected:
  // A port on a registered device with this hardware-ID text.
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> PortFor(const std::string& hardwareId) {
    const std::string path = "\\\\?\\usb#vid_7f3e&pid_0000#SN" + std::to_string(serial_++) + "&0#{x}";
    const int32_t usbNo = printctl::RegisterDevicePath(path.c_str(), hardwareId.c_str());
    EXPECT_GE(usbNo, 0);
    return std::make_unique<printctl::CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(usbNo));
  }
  int serial_ = 0;
};

TEST_F(CheckDeviceIDTest, AFamilysDeviceAcceptsItsMembersAndAnyOtherOnlyItself) {
  struct Case {
    const char* hardwareId;
    int16_t requested;
    int32_t result;
  };
  const Case cases[] = {
      {"USB\\VID_7F3E&PID_2100", 2131, 0},   {"USB\\VID_7F3E&PID_2100", 31, 0},
      {"USB\\VID_7F3E&PID_2100", 2123, 0},   {"USB\\VID_7F3E&PID_2100", 35, 201},
      {"USB\\VID_7F3E&PID_2100", 2104, 201}, {"USB\\VID_7F3E&PID_2140", 38, 0},
      {"USB\\VID_7F3E&PID_2140", 2143, 0},   {"USB\\VID_7F3E&PID_2140", 34, 201},
      {"USB\\VID_7F3E&PID_2300", 44, 0},     {"USB\\VID_7F3E&PID_2300", 2300, 0},
      {"USB\\VID_7F3E&PID_2300", 36, 201},   {"USB\\VID_7F3E&PID_0045", 45, 0},
      {"USB\\VID_7F3E&PID_0045", 50, 201},   {"USB\\VID_7F3E&PID_0050", 50, 0},
      {"USB\\VID_2C51&PID_0025", 25, 0},     {"USB\\VID_2C51&PID_0025", 2100, 201},
      {"USB\\VID_7F3E&PID_9999", 31, 201},  // a device the model table does not list
  };
  for (const Case& c : cases) {
    auto port = PortFor(c.hardwareId);
    EXPECT_EQ(c.result, CDllFunc::CheckDeviceID(port.get(), c.requested)) << c.hardwareId << " " << c.requested;
  }
  EXPECT_EQ(Error_FuncParamError, CDllFunc::CheckDeviceID(nullptr, 31));
}

}  // namespace
}  // namespace qx::testing
