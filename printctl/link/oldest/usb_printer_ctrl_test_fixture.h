// Tests of the oldest series' command set against a scripted printer on the simulator: the library is
// attached, the printer registered as a search would, and a controller for its slot holds the bulk
// pipes open. The printer answers each write with the next queued answer and each read with nothing
// queued with the next status of its unasked list (the last one repeating).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/link_test_fixture.h"
#include "link/oldest/usb_printer_ctrl.h"

namespace qx::testing {

using Bytes = std::vector<uint8_t>;

// An 8-byte status reply.
inline Bytes OldestStatus(uint8_t kind, uint8_t code, uint8_t sub, uint8_t group = 0) {
  return {0xE4, 0x72, group, 0x00, 0x03, kind, code, sub};
}
inline Bytes OldestIdle() { return OldestStatus(0, 0, 0); }
inline Bytes OldestPrinting(uint8_t stage) { return OldestStatus(0, 'P', stage); }

// A command block: `head` then zeros up to `size`.
inline Bytes Block(std::initializer_list<uint8_t> head, size_t size = 64) {
  Bytes block(head);
  block.resize(size, 0);
  return block;
}

class UnaskedStatusFamily : public sim::ScriptedFamily {
 public:
  void SetUnasked(std::vector<Bytes> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    unasked_.assign(replies.begin(), replies.end());
  }
  void OnBulkInRead(uint32_t maxBytes, sim::FamilyContext& context) override {
    ScriptedFamily::OnBulkInRead(maxBytes, context);
    if (context.pendingBytes() != 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (unasked_.empty()) return;
    context.Reply(unasked_.front());
    ++unaskedReads_;
    if (unasked_.size() > 1) unasked_.pop_front();
  }
  int unaskedReads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unaskedReads_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Bytes> unasked_;
  int unaskedReads_ = 0;
};

class OldestCtrlTest : public AttachedLinkTest {
 protected:
  static constexpr uint16_t kProductId = 0x0003;  // listed as printer 3
  static constexpr int16_t kPrinterID = 3;

  explicit OldestCtrlTest(uint32_t timeScale = 100) : AttachedLinkTest(timeScale) {}

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
    family = std::make_shared<UnaskedStatusFamily>();
    family->SetReadWaitsForData(false);
    auto function = AddPrinter("OL0003", kProductId, family);
    ASSERT_TRUE(function);
    usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    device = function;
    Fresh();
  }

  void TearDown() override {
    ctrl.reset();
    AttachedLinkTest::TearDown();
  }

  // A fresh controller with the bulk pipes open and nothing sent so far.
  void Fresh(int16_t printerID = kPrinterID) {
    ctrl.reset();
    ctrl = std::make_unique<printctl::CUSBPrinterCtrl>(static_cast<int16_t>(usbNo));
    ctrl->printerID = printerID;
    ASSERT_TRUE(ctrl->OpenBulk("USB"));
    device->ClearRecord();
  }

  void Answer(std::initializer_list<Bytes> replies) {
    for (const Bytes& reply : replies) family->AnswerNextWrite(reply);
  }

  std::vector<Bytes> Sent() const { return device->bulkOutTransfers(); }

  std::shared_ptr<UnaskedStatusFamily> family;
  std::shared_ptr<sim::DeviceFunction> device;
  int32_t usbNo = -1;
  std::unique_ptr<printctl::CUSBPrinterCtrl> ctrl;
};

}  // namespace qx::testing
