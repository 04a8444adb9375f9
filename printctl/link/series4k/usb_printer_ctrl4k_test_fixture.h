// Tests of the 4k-series command set against a printer on the simulator: the library is attached, the
// printer registered as a search would, and a controller for its slot holds the bulk pipes open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/link_test_fixture.h"
#include "link/series4k/usb_printer_ctrl4k.h"

namespace qx::testing {

using Bytes = std::vector<uint8_t>;

// A 48-byte information block of `code` with `bytes` set at their positions.
inline Bytes InfoBlock4k(uint8_t code, std::initializer_list<std::pair<size_t, uint8_t>> bytes = {}) {
  Bytes block(48, 0);
  block[0] = code;
  block[1] = '.';
  for (const auto& [at, value] : bytes) block[at] = value;
  return block;
}

// A status block: printing stage, remaining sheets, memory flags, and the status fields.
inline Bytes StatusBlock4k(uint8_t stage, uint16_t sheets, uint8_t flags, uint16_t d = 0, uint8_t a = 0,
                           uint8_t b = 0, uint16_t e = 0) {
  return InfoBlock4k('0', {{6, stage},
                           {8, static_cast<uint8_t>(sheets >> 8)},
                           {9, static_cast<uint8_t>(sheets)},
                           {10, static_cast<uint8_t>(d >> 8)},
                           {11, static_cast<uint8_t>(d)},
                           {12, a},
                           {13, b},
                           {14, static_cast<uint8_t>(e >> 8)},
                           {15, static_cast<uint8_t>(e)},
                           {16, flags}});
}

// The 50-byte block that writes parameter page `name`, with page bytes set at their positions.
inline Bytes PageBlock4k(uint8_t name, std::initializer_list<std::pair<size_t, uint8_t>> bytes = {}) {
  Bytes block(50, 0);
  block[0] = 0x1B;
  block[1] = 'W';
  block[2] = name;
  block[3] = '.';
  for (const auto& [at, value] : bytes) block[2 + at] = value;
  return block;
}

// A scripted printer that can also refuse particular frames, wherever they come in a sequence.
class Scripted4kPrinter : public sim::ScriptedFamily {
 public:
  // The next write of exactly `frame` fails (once per call).
  void RefuseFrame(Bytes frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    refused_.push_back(std::move(frame));
  }
  bool OnBulkOut(std::span<const uint8_t> data, sim::FamilyContext& context) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = refused_.begin(); it != refused_.end(); ++it) {
        if (Bytes(data.begin(), data.end()) == *it) {
          refused_.erase(it);
          return false;
        }
      }
    }
    return ScriptedFamily::OnBulkOut(data, context);
  }

 private:
  std::mutex mutex_;
  std::vector<Bytes> refused_;
};

class Printer4kCtrlTest : public AttachedLinkTest {
 protected:
  static constexpr const char* kSerial = "4K0001";
  static constexpr uint16_t kProductId = 0x0180;  // listed as model 180
  static constexpr int16_t kPrinterID = 180;

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
    family = std::make_shared<Scripted4kPrinter>();
    // A reply that is not there reads short at once instead of waiting for the transfer bound.
    family->SetReadWaitsForData(false);
    usbNo = AddRegistered4kPrinter(kSerial, family);
    ASSERT_GE(usbNo, 0);
    device = Function(kSerial);
    ASSERT_TRUE(device);
    ctrl = MakeCtrl(usbNo);
    ASSERT_TRUE(ctrl->OpenBulk(printctl::g_interfaceName.load()));
  }

  void TearDown() override {
    ctrl.reset();
    AttachedLinkTest::TearDown();
  }

  int32_t AddRegistered4kPrinter(const std::string& serial, std::shared_ptr<sim::Family> printerFamily) {
    auto function = AddPrinter(serial, kProductId, std::move(printerFamily));
    if (!function) return -1;
    return printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
  }

  static std::unique_ptr<printctl::CUSBPrinterCtrl4k> MakeCtrl(int32_t slot, int16_t printerID = kPrinterID) {
    auto made = std::make_unique<printctl::CUSBPrinterCtrl4k>(static_cast<int16_t>(slot));
    made->printerID = printerID;
    return made;
  }

  // A fresh controller (last error 0) in place of `ctrl`, with the bulk pipes open.
  void Reopen(int16_t printerID = kPrinterID) {
    ctrl.reset();
    ctrl = MakeCtrl(usbNo, printerID);
    ASSERT_TRUE(ctrl->OpenBulk("USB"));
  }

  // The same, with nothing sent so far.
  void Fresh(int16_t printerID = kPrinterID) {
    Reopen(printerID);
    device->ClearRecord();
  }

  // Answers to the next writes, one each; an empty one answers nothing.
  void Answer(std::initializer_list<Bytes> replies) {
    for (const Bytes& reply : replies) family->AnswerNextWrite(reply);
  }

  std::vector<Bytes> Sent() const { return device->bulkOutTransfers(); }

  std::shared_ptr<Scripted4kPrinter> family;
  std::shared_ptr<sim::DeviceFunction> device;
  int32_t usbNo = -1;
  std::unique_ptr<printctl::CUSBPrinterCtrl4k> ctrl;
};

}  // namespace qx::testing
