// A device is installed with one driver, and only the interface libraries of that driver see it: a
// printer of Qormant's driver is not one more device to Qorvane.
#include <gtest/gtest.h>

#include <string>

#include "sim/testing/sim_fixture.h"
#include "usbif/qorbel.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using DriverCallerCount = int32_t();
using DriverCallerOpen = QXHANDLE(const char*, const char*);
using QormantOpenBulk = QXHANDLE(const char*, int32_t);

// Two printers with the same product id 0x2140 are added around the switch of new devices' driver
// to kQormant. printerDriver_ keeps the driver in force before the switch, and qormantDriver_ gets
// Qormant's.
class DriverVisibilityTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    printerDriver_ = AddPrinter("PRN001", 0x2140);
    SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
    qormantDriver_ = AddPrinter("QRM001", 0x2140);
  }

  std::shared_ptr<sim::DeviceFunction> printerDriver_, qormantDriver_;
};

TEST_F(DriverVisibilityTest, EachLibrarySeesTheDevicesOfTheDriversItServes) {
  LoadedLibrary qormant("Qormant.dll");
  LoadedLibrary viaQorbel("usbif_caller_qorbel.dll");
  LoadedLibrary viaQorvist("usbif_caller_qorvist.dll");
  auto qormantCount = qormant.Bind<DriverCallerCount>("UsbGetDeviceNum");
  auto qormantOpen = qormant.Bind<QormantOpenBulk>("UsbOpenBulk");
  auto qormantOpen3 = qormant.Bind<DriverCallerOpen>("UsbOpenBulk3");
  auto qorbelCount = viaQorbel.Bind<DriverCallerCount>("UsbCallerGetDeviceNum");
  auto qorbelOpen = viaQorbel.Bind<DriverCallerOpen>("UsbCallerOpenBulk3");
  auto qorvistCount = viaQorvist.Bind<DriverCallerCount>("UsbCallerGetDeviceNum");
  auto qorvistOpen = viaQorvist.Bind<DriverCallerOpen>("UsbCallerOpenBulk3");
  ASSERT_TRUE(qormantCount && qormantOpen && qormantOpen3 && qorbelCount && qorbelOpen && qorvistCount &&
              qorvistOpen);

  // Each driver's own library counts only its one device. Both caller libraries count the two
  // devices together.
  EXPECT_EQ(UsbGetDeviceNum(), 1);  // Qorvane, linked by this program
  EXPECT_EQ(qormantCount(), 1);
  EXPECT_EQ(qorbelCount(), 2);
  EXPECT_EQ(qorvistCount(), 2);

  char hardwareId[256] = {};
  char path[256] = {};
  // Index 0 is the only device Qorvane lists, so its path must be the first printer's.
  UsbGetDeviceInfo(0, hardwareId, path);
  EXPECT_EQ(std::string(path), printerDriver_->devicePath());
  {
    // Qormant's UsbOpenBulk picks its device by index, not path. Index 0 reaches the Qormant
    // printer, which the one bulk-out transfer recorded on qormantDriver_ proves.
    ScopedHandle out(qormantOpen("PIPE00", 0));
    ASSERT_TRUE(out.valid());
    EXPECT_EQ(Write(out, TextBytes("q")), 1u);
    EXPECT_EQ(qormantDriver_->bulkOutTransfers().size(), 1u);
  }

  // Neither opens the other driver's device by its path; the printer-control libraries open both.
  const std::string printerPath = printerDriver_->devicePath();
  const std::string qormantPath = qormantDriver_->devicePath();
  // Each driver's library refuses the other driver's path even though the path is real.
  EXPECT_EQ(UsbOpenBulk3("PIPE01", qormantPath.c_str()), QX_INVALID_HANDLE);
  EXPECT_EQ(qormantOpen3("PIPE00", printerPath.c_str()), QX_INVALID_HANDLE);
  // Both caller libraries open every path, whichever driver the device has.
  for (const std::string& p : {printerPath, qormantPath}) {
    ScopedHandle a(qorbelOpen("PIPE01", p.c_str()));
    ScopedHandle b(qorvistOpen("PIPE00", p.c_str()));
    EXPECT_TRUE(a.valid()) << p;
    EXPECT_TRUE(b.valid()) << p;
  }
}

}  // namespace
}  // namespace qx::testing
