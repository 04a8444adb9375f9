// Injected faults and device removal, as a host sees them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sim/testing/sim_fixture.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using sim::Fault;
using sim::FaultKind;

// Each test starts with one scripted printer, serial 5A1234, already open on bulk-out, bulk-in and
// control. The tests inject faults into that function and watch what these three handles get back.
class FaultTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    family_ = AddScriptedPrinter("5A1234", 0x0101, "MDL:QX400D;");
    f_ = Function("5A1234");
    out_ = Bound(wire::kBulkOut);
    in_ = Bound(wire::kBulkIn);
    control_ = Bound(wire::kControl);
  }
  // Opens a new connection to the fixture's function with a one-second answer wait; a test
  // expecting silence shortens it to 150 ms first.
  std::unique_ptr<WireClient> Bound(uint8_t endpoint) {
    auto c = std::make_unique<WireClient>(socketPath());
    c->answerTimeoutMs = 1000;
    EXPECT_EQ(c->Open(f_->devicePath(), endpoint), wire::kOk);
    return c;
  }
  std::shared_ptr<sim::ScriptedFamily> family_;
  std::shared_ptr<sim::DeviceFunction> f_;
  std::unique_ptr<WireClient> out_, in_, control_;
};

TEST_F(FaultTest, WriteFaults) {
  // Each case is one write of five bytes, checked for its wire status, the byte count the write
  // reports and what reached the device.
  struct Case {
    const char* name;
    Fault fault;
    std::optional<uint8_t> status;  // nothing: no answer
    uint32_t accepted;
    Bytes delivered;
  } cases[] = {
      {"no reply", {FaultKind::NoReply, sim::kOnWrite, 1, 0}, std::nullopt, 0, {}},
      {"failed", {FaultKind::FailedTransfer, sim::kOnWrite, 1, 0}, wire::kFailed, 0, {}},
      {"short", {FaultKind::ShortTransfer, sim::kOnWrite, 1, 3}, wire::kOk, 3, {1, 2, 3}},
      {"short above the size", {FaultKind::ShortTransfer, sim::kOnWrite, 1, 50}, wire::kOk, 5, {1, 2, 3, 4, 5}},
      {"read-only fault", {FaultKind::FailedTransfer, sim::kOnRead, 1, 0}, wire::kOk, 5, {1, 2, 3, 4, 5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Faults and records are cleared for each case, so one case's fault or delivered bytes never
    // carry into the next.
    f_->ClearFaults();
    f_->ClearRecord();
    f_->InjectFault(k.fault);
    auto c = Bound(wire::kBulkOut);
    c->answerTimeoutMs = 150;
    // Seeded with 77 so a write that reports no count shows up; it is checked only when an answer
    // came.
    uint32_t accepted = 77;
    EXPECT_EQ(c->Write({1, 2, 3, 4, 5}, &accepted), k.status);
    if (k.status) {
      EXPECT_EQ(accepted, k.accepted);
    }
    EXPECT_EQ(f_->bulkOutBytes(), k.delivered);
  }
}

TEST_F(FaultTest, ReadFaultsLeaveThePendingDataWhereItWas) {
  // Six bytes wait on bulk-in; the failed and unanswered reads below must leave all six in place.
  f_->PushBulkIn(Bytes{1, 2, 3, 4, 5, 6});
  Bytes got;
  f_->InjectFault({FaultKind::FailedTransfer, sim::kOnRead, 1, 0});
  // A failed read hands back no bytes.
  EXPECT_EQ(in_->Read(6, &got), wire::kFailed);
  EXPECT_TRUE(got.empty());
  f_->InjectFault({FaultKind::NoReply, sim::kOnRead, 1, 0});
  in_->answerTimeoutMs = 150;
  EXPECT_EQ(in_->Read(6, &got), std::nullopt);
  EXPECT_EQ(f_->pendingBulkIn(), 6u);
  in_->answerTimeoutMs = 1000;
  // Two hits of at most two bytes each: the first two reads get 1, 2 and then 3, 4.
  f_->InjectFault({FaultKind::ShortTransfer, sim::kOnRead, 2, 2});
  ASSERT_EQ(in_->Read(6, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{1, 2}));
  ASSERT_EQ(in_->Read(6, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{3, 4}));
  ASSERT_EQ(in_->Read(6, &got), wire::kOk);  // the short fault has lapsed
  EXPECT_EQ(got, (Bytes{5, 6}));
}

TEST_F(FaultTest, IoControlFaults) {
  Bytes got;
  f_->InjectFault({FaultKind::FailedTransfer, sim::kOnIoControl, 1, 0});
  EXPECT_EQ(control_->IoControl(sim::kDeviceIdControlCode, 256, {}, &got), wire::kFailed);
  // A short control answer is the device-id answer cut to its first four bytes.
  f_->InjectFault({FaultKind::ShortTransfer, sim::kOnIoControl, 1, 4});
  ASSERT_EQ(control_->IoControl(sim::kDeviceIdControlCode, 256, {}, &got), wire::kOk);
  EXPECT_EQ(std::string(got.begin(), got.end()), DeviceIdAnswerFor("MDL:QX400D;").substr(0, 4));
  f_->InjectFault({FaultKind::NoReply, sim::kOnIoControl, 1, 0});
  control_->answerTimeoutMs = 150;
  EXPECT_EQ(control_->IoControl(sim::kDeviceIdControlCode, 256, {}, &got), std::nullopt);
  control_->answerTimeoutMs = 1000;
  ASSERT_EQ(control_->IoControl(sim::kDeviceIdControlCode, 256, {}, &got), wire::kOk);
  EXPECT_EQ(std::string(got.begin(), got.end()), DeviceIdAnswerFor("MDL:QX400D;"));
  // Failed and unanswered requests never reached the device.
  EXPECT_EQ(f_->ioControls().size(), 2u);
}

TEST_F(FaultTest, FaultsLastTheirTimesOrUntilCleared) {
  // The fault is given transfer targets, yet an open fault still hits only opens, and it lapses
  // after its two times.
  f_->InjectFault({FaultKind::FailedOpen, sim::kOnTransfers, 2, 0});
  for (int i = 0; i < 2; ++i) EXPECT_EQ(WireClient(socketPath()).Open(f_->devicePath(), wire::kBulkOut), wire::kOpenRefused);
  EXPECT_EQ(WireClient(socketPath()).Open(f_->devicePath(), wire::kBulkOut), wire::kOk);
  // An open fault spares the connections already open.
  f_->InjectFault({FaultKind::FailedOpen});
  EXPECT_EQ(out_->Write({1}), wire::kOk);
  EXPECT_EQ(WireClient(socketPath()).Open(f_->devicePath(), wire::kControl), wire::kOpenRefused);

  f_->ClearFaults();
  // A write fault with no count keeps failing until it is cleared and never touches opens.
  f_->InjectFault({FaultKind::FailedTransfer, sim::kOnWrite, Fault::kEveryTime, 0});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out_->Write({1}), wire::kFailed);
  EXPECT_EQ(WireClient(socketPath()).Open(f_->devicePath(), wire::kControl), wire::kOk);
  f_->ClearFaults();
  EXPECT_EQ(out_->Write({1}), wire::kOk);
}


TEST_F(FaultTest, AFaultCanLetItsFirstRequestsPass) {
  // Holds the third write: the first two reach the device, and only the held one counts as hit.
  f_->InjectFault({FaultKind::NoReply, sim::kOnWrite, 1, 0, 2});
  Bytes got;
  EXPECT_EQ(in_->Read(0, &got), wire::kOk);  // a read is no write: neither passed nor held
  EXPECT_EQ(out_->Write({1}), wire::kOk);
  EXPECT_EQ(out_->Write({2}), wire::kOk);
  EXPECT_EQ(f_->faultHits(), 0u);
  out_->answerTimeoutMs = 150;
  EXPECT_EQ(out_->Write({3}), std::nullopt);
  EXPECT_EQ(f_->faultHits(), 1u);
  // A new connection writes once the fault has lapsed; the held write {3} never reached the
  // device.
  auto again = Bound(wire::kBulkOut);
  EXPECT_EQ(again->Write({4}), wire::kOk);  // lapsed after its one time
  EXPECT_EQ(f_->bulkOutBytes(), (Bytes{1, 2, 4}));

  // Holds the second write of three bytes or more: the shorter ones go by it uncounted.
  f_->ClearRecord();
  f_->InjectFault({FaultKind::FailedTransfer, sim::kOnWrite, 1, 0, 1, 3});
  EXPECT_EQ(again->Write({5, 5, 5}), wire::kOk);
  EXPECT_EQ(again->Write({6}), wire::kOk);
  EXPECT_EQ(again->Write({7, 7, 7, 7}), wire::kFailed);
  EXPECT_EQ(again->Write({8, 8, 8}), wire::kOk);
  // The hit count keeps the first fault's hit across ClearRecord, so this is 1 + 1. The failed
  // write {7,7,7,7} is not delivered.
  EXPECT_EQ(f_->faultHits(), 2u);
  EXPECT_EQ(f_->bulkOutBytes(), (Bytes{5, 5, 5, 6, 8, 8, 8}));
}
TEST_F(FaultTest, AFaultOfOneFunctionSparesTheOther) {
  // A composite printer-and-sorter device; a fault on function 1 alone leaves function 0's writes
  // working.
  auto device = AddPrinterWithSorter("7K3321", 0x0131, 0x03E8);
  device->function(1)->InjectFault({FaultKind::FailedTransfer});
  WireClient printer(socketPath()), sorter(socketPath());
  ASSERT_EQ(printer.Open(device->function(0)->devicePath(), wire::kBulkOut), wire::kOk);
  ASSERT_EQ(sorter.Open(device->function(1)->devicePath(), wire::kBulkOut), wire::kOk);
  EXPECT_EQ(printer.Write({1}), wire::kOk);
  EXPECT_EQ(sorter.Write({1}), wire::kFailed);
  // A fault given to the device reaches every function.
  device->ClearFaults();
  // A default fault fails every transfer until it is cleared.
  device->InjectFault({FaultKind::FailedTransfer});
  EXPECT_EQ(printer.Write({1}), wire::kFailed);
  EXPECT_EQ(sorter.Write({1}), wire::kFailed);
}

TEST_F(FaultTest, ARemovedDeviceIsGoneForEveryHost) {
  AddPrinter("5B0002", 0x0102);
  // Removal answers true once; a second removal of the same serial finds nothing.
  ASSERT_TRUE(simulator().RemoveDevice("5A1234"));
  EXPECT_FALSE(simulator().RemoveDevice("5A1234"));
  EXPECT_TRUE(f_->removed());

  std::vector<Listed> listed;
  // Only the other printer, 5B0002, is still listed.
  ASSERT_EQ(WireClient(socketPath()).Enumerate(&listed), wire::kOk);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NE(listed[0].devicePath.find("#5B0002&0#"), std::string::npos);
  EXPECT_EQ(WireClient(socketPath()).Open(f_->devicePath(), wire::kBulkOut), wire::kNoDevice);

  Bytes got;
  // Handles opened before the removal answer kNoDevice, and nothing reaches the removed function.
  EXPECT_EQ(out_->Write({1}), wire::kNoDevice);
  EXPECT_EQ(in_->Read(1, &got), wire::kNoDevice);
  EXPECT_EQ(control_->IoControl(sim::kDeviceIdControlCode, 256, {}, &got), wire::kNoDevice);
  EXPECT_TRUE(f_->bulkOutTransfers().empty());

  // Plugged in again: a new device behind the same path; the old handles stay dead.
  auto again = AddPrinter("5A1234", 0x0101);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->devicePath(), f_->devicePath());
  EXPECT_EQ(out_->Write({1}), wire::kNoDevice);
  WireClient fresh(socketPath());
  EXPECT_EQ(fresh.Open(f_->devicePath(), wire::kBulkOut), wire::kOk);
  EXPECT_EQ(fresh.Write({1}), wire::kOk);
}

TEST_F(FaultTest, RemovalEndsAWaitingRead) {
  // Removes the device 80 ms into a read that would otherwise wait its full second for data.
  std::thread remover([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    simulator().RemoveDevice("5A1234");
  });
  Bytes got;
  // The blocked read ends with kNoDevice instead of timing out.
  EXPECT_EQ(in_->Read(4, &got), wire::kNoDevice);
  remover.join();
}

TEST_F(FaultTest, RemovingACompositeDeviceRemovesAllItsFunctions) {
  auto device = AddPrinterWithSorter("7K3321", 0x0131, 0x03E8);
  ASSERT_TRUE(simulator().RemoveDevice("7K3321"));
  EXPECT_TRUE(device->function(0)->removed());
  EXPECT_TRUE(device->function(1)->removed());
  std::vector<Listed> listed;
  ASSERT_EQ(WireClient(socketPath()).Enumerate(&listed), wire::kOk);
  // The one device left is the fixture's printer 5A1234; neither function of 7K3321 is listed.
  EXPECT_EQ(listed.size(), 1u);
}

}  // namespace
}  // namespace qx::testing
