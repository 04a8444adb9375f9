// A host's two pipes to one virtual 4k-series printer over the simulator's wire format, for the
// printer's tests: commands go out on the bulk-out endpoint, replies come in on the bulk-in one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/series4k/family4k.h"
#include "sim/testing/sim_fixture.h"
#include "sim/wire_test_client.h"

namespace qx::testing {

using Bytes = std::vector<uint8_t>;

// The status read every 4k exchange begins with.
inline const Bytes kStatusRead = {0x1B, 0x56, 0x30, 0x00};

class Printer4kLink {
 public:
  Printer4kLink(const std::string& socketPath, const std::string& devicePath)
      : out_(socketPath), in_(socketPath) {
    opened_ = out_.Open(devicePath, wire::kBulkOut) == wire::kOk &&
              in_.Open(devicePath, wire::kBulkIn) == wire::kOk;
  }
  bool opened() const { return opened_; }
  // Real milliseconds a read waits for a reply before it counts as none; the printer's side ends the
  // read then (kTimedOut), so a reply that comes later is left to the next read.
  void SetReplyTimeout(uint32_t ms) { in_.answerTimeoutMs = ms; }

  // The write's status; nothing when the write got no answer.
  std::optional<uint8_t> Send(const Bytes& command, uint32_t* accepted = nullptr) {
    return out_.Write(command, accepted);
  }
  // Up to `n` reply bytes; nothing when no reply came in time (kTimedOut, or no answer at all) or the
  // read failed.
  std::optional<Bytes> Receive(uint32_t n) {
    Bytes data;
    const std::optional<uint8_t> status = in_.Read(n, &data);
    lastReadStatus_ = status;
    if (status != wire::kOk) return std::nullopt;
    return data;
  }
  // A command and its reply of `n` bytes; nothing when the write failed or no reply came.
  std::optional<Bytes> Ask(const Bytes& command, uint32_t n) {
    if (Send(command) != wire::kOk) return std::nullopt;
    return Receive(n);
  }
  std::optional<uint8_t> lastReadStatus() const { return lastReadStatus_; }

 private:
  WireClient out_, in_;
  bool opened_ = false;
  std::optional<uint8_t> lastReadStatus_;
};

// A simulator with one 4k-series printer, and a link to it.
class Printer4kTest : public SimulatorTest {
 protected:
  static constexpr const char* kSerial = "5A1234";

  void SetUp() override {
    SimulatorTest::SetUp();
    UsePrinter(std::make_shared<sim::Family4k>(180));
  }
  // Puts `family` in place of the printer (serial "5A1234") and opens a fresh link to it.
  void UsePrinter(std::shared_ptr<sim::Family4k> family) {
    link_.reset();
    simulator().RemoveDevice(kSerial);
    family_ = std::move(family);
    function_ = AddPrinter(kSerial, 0x0180, family_);
    ASSERT_NE(function_, nullptr);
    link_ = OpenLink();
    ASSERT_TRUE(link_->opened());
  }
  // A second link, for a test that needs fresh connections.
  std::unique_ptr<Printer4kLink> OpenLink() const {
    return std::make_unique<Printer4kLink>(socketPath(), function_->devicePath());
  }

  std::shared_ptr<sim::Family4k> family_;
  std::shared_ptr<sim::DeviceFunction> function_;
  std::unique_ptr<Printer4kLink> link_;
};

}  // namespace qx::testing
