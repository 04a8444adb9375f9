// Identification of a printer on the simulator by the device-ID text its control channel answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/link_test_fixture.h"
#include "link/printer_id_checks.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "link/second/device_id_scan.h"
#include "platform/testing/child_process.h"
#include "qorvane.h"
#include "sim/oldest/family_oldest.h"
#include "sim/scripted_family.h"
#include "sim/series4k/family4k.h"
#include "sim/series4k/family4k_models.h"
#include "usbif/control_code.h"

namespace qx::printctl {
namespace {

// The driver code that the device-ID read (code 0 of the interface library) reaches the printer as.
constexpr uint32_t kDeviceIdControl = usb::kGetDeviceIdControlCode;

// As a printer sends it: a two-byte length, high byte first, then the text.
std::vector<uint8_t> DeviceIdAnswer(const std::string& text) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>((text.size() + 2) >> 8), static_cast<uint8_t>(text.size() + 2)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

class DeviceIdIdentificationTest : public testing::AttachedLinkTest {
 protected:
  void SetUp() override {
    testing::AttachedLinkTest::SetUp();
    family_ = std::make_shared<sim::ScriptedFamily>();
    usbNo_ = AddRegisteredPrinter("5A0001", family_);
    ASSERT_GE(usbNo_, 0);
  }

  std::shared_ptr<sim::ScriptedFamily> family_;
  int32_t usbNo_ = -1;
};

TEST_F(DeviceIdIdentificationTest, TheModelIsTheOneItsDeviceIdNames) {
  const std::string model = "MDL:QX4620DZ;";
  const struct {
    const char* name;
    std::vector<uint8_t> answer;
    int16_t printerID;
    int32_t lastError;
  } cases[] = {
      {"no bytes", {}, -1, Error_Busy},
      {"length head with a zero byte", DeviceIdAnswer("MFG:QX;CMD:QX;" + model + "CLS:PRINTER;"), 18, 0},
      {"cut short", DeviceIdAnswer("MFG:QX;" + model.substr(0, 12)), -1, Error_DeviceNotFound},
      {"more than 256 bytes, the model beyond them", DeviceIdAnswer(std::string(260, 'x') + model), -1,
       Error_DeviceNotFound},
      {"more than 256 bytes, the model within them", DeviceIdAnswer("MFG:QX;" + model + std::string(300, 'x')), 18, 0},
      {"an unknown model", DeviceIdAnswer("MFG:QX;MDL:QX9000D;"), -1, Error_DeviceNotFound},
  };
  // Each read takes the next answer.
  for (const auto& c : cases) family_->AnswerIoControl(kDeviceIdControl, c.answer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo_));
    ASSERT_TRUE(port.OpenControl("USB"));
    QXDIDinfo info{-1, 0, {}, 0};
    EXPECT_EQ(port.GetPrinterID(&info), c.printerID != -1);
    if (c.printerID != -1) {
      EXPECT_EQ(info.printerID, c.printerID);
      EXPECT_EQ(info.usbNo, usbNo_);
    } else {
      EXPECT_EQ(port.GetLastError(), c.lastError);
    }
    EXPECT_TRUE(port.CloseControl());
  }
}

TEST_F(DeviceIdIdentificationTest, AFailedReadOrAClosedChannelIsReported) {
  CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo_));
  QXDIDinfo info{};
  EXPECT_FALSE(port.GetPrinterID(&info));
  EXPECT_EQ(port.GetLastError(), Error_Something);
  ASSERT_TRUE(port.OpenControl("USB"));
  uint8_t small[kDeviceIdSize - 1];
  EXPECT_FALSE(port.ReadDeviceId(small, sizeof small));
  EXPECT_EQ(port.GetLastError(), Error_Something);
  family_->FailIoControl(kDeviceIdControl);
  EXPECT_FALSE(port.GetPrinterID(&info));
  EXPECT_EQ(port.GetLastError(), Error_Busy);
}

TEST_F(DeviceIdIdentificationTest, ATextIsCheckedWithinTheDeviceId) {
  family_->AnswerIoControl(kDeviceIdControl, DeviceIdAnswer("MFG:QX;MDL:QX4000D ;"));
  CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo_));
  // An empty text needs nothing opened or read.
  EXPECT_TRUE(port.CheckDeviceIdText(""));
  EXPECT_FALSE(port.CheckDeviceIdText("MDL:QX4000D ;"));  // the channel is closed
  ASSERT_TRUE(port.OpenControl("USB"));
  EXPECT_TRUE(port.CheckDeviceIdText("MDL:QX4000D ;"));
  EXPECT_FALSE(port.CheckDeviceIdText("MDL:QX4000AM;"));
  EXPECT_EQ(port.GetLastError(), Error_DeviceNotFound);
}

TEST_F(DeviceIdIdentificationTest, TheControlChannelHasOneHolderAndThePipesStayFree) {
  CUSBPrinterCtrlBaseMtx first(static_cast<int16_t>(usbNo_));
  CUSBPrinterCtrlBaseMtx second(static_cast<int16_t>(usbNo_));
  ASSERT_TRUE(first.OpenControl("USB"));
  EXPECT_EQ(busy(usbNo_).control, 1);
  EXPECT_FALSE(second.OpenControl("USB"));
  EXPECT_EQ(second.GetLastError(), kErrorPortBusy);
  EXPECT_FALSE(second.OpenControl("USB", 300));
  EXPECT_EQ(second.GetLastError(), kErrorOpenTimeout);
  EXPECT_TRUE(second.OpenBulk("USB"));
  EXPECT_FALSE(second.OpenControl(nullptr));
  EXPECT_EQ(second.GetLastError(), Error_Something);
  EXPECT_TRUE(first.CloseControl());
  EXPECT_EQ(busy(usbNo_).control, 0);
}

// Opens the out pipe of the device at the first argument through the interface library alone, as a
// process the busy table does not see would, tells (second) and closes it when told (third).
QX_CHILD_BODY(HoldsAPipeOutsideTheTable) {
  const plat::Handle pipe = UsbOpenBulk3("PIPE00", args.at(0).c_str());
  if (pipe == plat::kInvalidHandle) return 1;
  testing::Signal::FromArg(args.at(1)).Notify();
  const bool told = testing::Signal::FromArg(args.at(2)).WaitFor(20000);
  plat::CloseHandle(pipe);
  return told ? 0 : 2;
}

// The control channel alone meets a holder of the pipes at the device, which the table cannot show.
TEST_F(DeviceIdIdentificationTest, AControlChannelTheDeviceRefusesForAnotherProcessIsBusy) {
  testing::Signal opened, release;
  testing::ChildProcess holder("HoldsAPipeOutsideTheTable", {Function("5A0001")->devicePath(), opened, release});
  ASSERT_TRUE(opened.WaitFor(20000));
  CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo_));
  EXPECT_FALSE(port.OpenControl("USB"));
  EXPECT_EQ(port.GetLastError(), kErrorPortBusy);
  EXPECT_FALSE(port.OpenControl("USB", 300));
  EXPECT_EQ(port.GetLastError(), kErrorOpenTimeout);
  EXPECT_EQ(busy(usbNo_).control, 0);
  release.Notify();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_TRUE(port.OpenControl("USB", 300));
}

// The older series' exports check the record against the model the device ID names, exactly.
TEST_F(DeviceIdIdentificationTest, TheIdentityCheckComparesTheRecordWithTheDeviceIdsModel) {
  family_->AnswerIoControl(kDeviceIdControl, DeviceIdAnswer("MFG:QX;MDL:QX400DID;"));
  CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(usbNo_));
  ASSERT_TRUE(port.OpenControl("USB"));
  const struct {
    int16_t printerID;
    bool passes;
  } cases[] = {{6, true}, {3, false}, {0, false}, {-1, false}};
  for (const auto& c : cases) {
    const QXDIDinfo record{static_cast<int16_t>(usbNo_), c.printerID, {}, 0};
    EXPECT_EQ(CheckIdInfo(&port, &record), c.passes) << c.printerID;
  }
  EXPECT_FALSE(CheckIdInfo(&port, nullptr));
}

// The simulator's printers answer their own models' device-ID texts: each is identified as the model
// it simulates, and one that answers no device ID is not identified.
class SimulatedModelIdentificationTest : public testing::AttachedLinkTest {
 protected:
  // The printer id the second build reads from the device ID of the printer `family` simulates.
  int16_t IdentifiedAs(const std::string& serial, uint16_t productId, std::shared_ptr<sim::Family> family) {
    auto function = AddPrinter(serial, productId, std::move(family));
    if (!function) return -2;
    const int32_t slot = RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    if (slot < 0) return -2;
    CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(slot));
    if (!port.OpenControl("USB")) return -2;
    QXDIDinfo info{-1, -1, {}, 0};
    const bool found = port.GetPrinterID(&info);
    port.CloseControl();
    return found ? info.printerID : -1;
  }
};

TEST_F(SimulatedModelIdentificationTest, EachSimulatedModelIsTheOneItsDeviceIdNames) {
  int serial = 0;
  for (const sim::Printer4kModel& model : sim::Printer4kModels()) {
    if (model.deviceId == nullptr) continue;
    SCOPED_TRACE(model.printerID);
    EXPECT_EQ(IdentifiedAs("4K" + std::to_string(++serial), model.productId,
                           std::make_shared<sim::Family4k>(model.printerID)),
              model.printerID);
  }
  for (int16_t id = 1; id <= 6; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(
        IdentifiedAs("OL" + std::to_string(id), static_cast<uint16_t>(id), std::make_shared<sim::FamilyOldest>(id)),
        id);
  }
  EXPECT_EQ(IdentifiedAs("OL0007", 7, std::make_shared<sim::FamilyOldest>(7)), -1);
}

}  // namespace
}  // namespace qx::printctl
