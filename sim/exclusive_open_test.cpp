// A simulated printer is held by one process at a time, as a claimed USB interface is: another
// process's open is refused while the holder has a handle open, the holder's own opens are let in,
// and the printer is free once the holder closed its handles or died.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/child_process.h"
#include "sim/testing/sim_fixture.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

// Opens the control channel and both pipes of the device at args[0], signals args[1], and keeps them
// until args[2] is signalled (or the child is killed).
QX_CHILD_BODY(HoldsThePrinter) {
  const char* socket = std::getenv("QX_USB_SIM");
  if (socket == nullptr) return 10;
  WireClient control(socket), out(socket), in(socket);
  if (control.Open(args.at(0), wire::kControl) != wire::kOk || out.Open(args.at(0), wire::kBulkOut) != wire::kOk ||
      in.Open(args.at(0), wire::kBulkIn) != wire::kOk) {
    return 11;
  }
  Signal::FromArg(args.at(1)).Notify();
  return Signal::FromArg(args.at(2)).WaitFor(60000) ? 0 : 12;
}

// The status of one open of the device at args[0], through QX_USB_SIM's socket.
QX_CHILD_BODY(OpensThePrinterOnce) {
  const char* socket = std::getenv("QX_USB_SIM");
  if (socket == nullptr) return 100;
  WireClient client(socket);
  const auto status = client.Open(args.at(0), wire::kBulkOut);
  return status ? *status : 101;
}

class ExclusiveOpenTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    printer_ = AddPrinter("5A1234", 0x0101);
    other_ = AddPrinter("5B1234", 0x0101);
    ASSERT_NE(printer_, nullptr);
    ASSERT_NE(other_, nullptr);
  }
  // The status of this process's open of `function`'s bulk-out pipe, once the server has seen every
  // connection of a child end (a close is seen after it is made, not at once).
  std::optional<uint8_t> OpenOnceTheServerSawTheClose(const sim::DeviceFunction& function) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (simulator().connectionCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    WireClient client(socketPath());
    return client.Open(function.devicePath(), wire::kBulkOut);
  }

  std::shared_ptr<sim::DeviceFunction> printer_, other_;
};

TEST_F(ExclusiveOpenTest, AnotherProcessIsRefusedWhileOneHoldsThePrinterAndLetInOnceItClosed) {
  Signal held, release;
  ChildProcess holder("HoldsThePrinter", {printer_->devicePath(), held, release});
  ASSERT_TRUE(held.WaitFor(10000));
  for (uint8_t endpoint : {wire::kControl, wire::kBulkOut, wire::kBulkIn}) {
    WireClient client(socketPath());
    EXPECT_EQ(client.Open(printer_->devicePath(), endpoint), wire::kBusy) << int(endpoint);
  }
  EXPECT_EQ(RunInChild("OpensThePrinterOnce", {printer_->devicePath()}), wire::kBusy);
  {
    // Another printer is not held.
    WireClient elsewhere(socketPath());
    EXPECT_EQ(elsewhere.Open(other_->devicePath(), wire::kBulkOut), wire::kOk);
  }
  release.Notify();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(OpenOnceTheServerSawTheClose(*printer_), wire::kOk);
}

// As the kernel lets go of a claimed interface when its process dies: at once, before the server has
// heard of the end of the dead process's connections.
TEST_F(ExclusiveOpenTest, ThePrinterIsFreeAsSoonAsItsHolderDied) {
  Signal held, release;
  ChildProcess holder("HoldsThePrinter", {printer_->devicePath(), held, release});
  ASSERT_TRUE(held.WaitFor(10000));
  {
    WireClient refused(socketPath());
    ASSERT_EQ(refused.Open(printer_->devicePath(), wire::kBulkOut), wire::kBusy);
  }
  holder.Kill();
  {
    WireClient next(socketPath());
    EXPECT_EQ(next.Open(printer_->devicePath(), wire::kBulkOut), wire::kOk);
  }
}

TEST_F(ExclusiveOpenTest, TheHoldingProcessOpensAsManyHandlesAsItWants) {
  std::vector<std::unique_ptr<WireClient>> handles;
  for (uint8_t endpoint : {wire::kControl, wire::kBulkOut, wire::kBulkOut, wire::kBulkIn, wire::kBulkIn}) {
    handles.push_back(std::make_unique<WireClient>(socketPath()));
    EXPECT_EQ(handles.back()->Open(printer_->devicePath(), endpoint), wire::kOk) << int(endpoint);
  }
  EXPECT_EQ(RunInChild("OpensThePrinterOnce", {printer_->devicePath()}), wire::kBusy);
  // Held while any of its handles is open.
  handles.resize(1);
  while (simulator().connectionCount() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(RunInChild("OpensThePrinterOnce", {printer_->devicePath()}), wire::kBusy);
  handles.clear();
  while (simulator().connectionCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(RunInChild("OpensThePrinterOnce", {printer_->devicePath()}), wire::kOk);
}

TEST_F(ExclusiveOpenTest, AHandleThatFailedToOpenHoldsNothing) {
  WireClient unbound(socketPath());
  EXPECT_EQ(unbound.Open(printer_->devicePath(), 0x07), wire::kNoEndpoint);
  EXPECT_EQ(RunInChild("OpensThePrinterOnce", {printer_->devicePath()}), wire::kOk);
}

}  // namespace
}  // namespace qx::testing
