// A tiny host of the 23 family for the simulator's tests: it writes frames spelled out byte for byte
// and reads the printer's replies over the wire, with nothing of the printer's own coding.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/family23/family23.h"
#include "sim/testing/sim_fixture.h"
#include "sim/wire_test_client.h"

namespace qx::testing {

using Bytes = std::vector<uint8_t>;

class Family23Test : public ::testing::Test, public SimulatorCalls<Family23Test> {
  friend class SimulatorCalls<Family23Test>;

 protected:
  void SetUp() override { session_.Start(); }
  void TearDown() override { session_.Stop(); }


  // How long a read waits before the printer counts as silent (real milliseconds). The read carries
  // it as its bound, so a reply to a later command is never taken by a read that timed out.
  static constexpr uint32_t kSilenceMs = 150;

  // A printer of `config` with its own family, and the host's bulk-out and bulk-in handles on it.
  std::shared_ptr<sim::Family23> AddPrinter23(sim::Printer23Config config, const std::string& serial = "5A1234") {
    family_ = std::make_shared<sim::Family23>(std::move(config));
    sim::DeviceSpec spec{serial, {sim::MakeFunctionSpec23(family_)}};
    EXPECT_NE(simulator().AddDevice(std::move(spec)), nullptr);
    function_ = Function(serial);
    out_ = Bound(wire::kBulkOut);
    in_ = Bound(wire::kBulkIn);
    return family_;
  }
  std::shared_ptr<sim::Family23> AddPrinter23(int printerId, const std::string& serial = "5A1234") {
    auto config = sim::Printer23Config::ForPrinterId(printerId);
    EXPECT_TRUE(config.has_value()) << printerId;
    return AddPrinter23(config.value_or(sim::Printer23Config{}), serial);
  }

  std::unique_ptr<WireClient> Bound(uint8_t endpoint) {
    auto c = std::make_unique<WireClient>(socketPath());
    c->answerTimeoutMs = 2000;
    EXPECT_EQ(c->Open(function_->devicePath(), endpoint), wire::kOk);
    return c;
  }

  // Writes one frame; the wire status of the write.
  std::optional<uint8_t> Send(const Bytes& frame) { return out_->Write(frame); }
  // Writes a frame the printer must take, then reads up to `max` bytes: what came, or nothing when
  // the printer stayed silent.
  std::optional<Bytes> Ask(const Bytes& frame, uint32_t max, uint32_t waitMs = 2000) {
    EXPECT_EQ(Send(frame), wire::kOk);
    return Read(max, waitMs);
  }
  std::optional<Bytes> Read(uint32_t max, uint32_t waitMs = 2000) {
    in_->answerTimeoutMs = waitMs;
    Bytes got;
    auto status = in_->Read(max, &got);
    if (!status || *status != wire::kOk) return std::nullopt;
    return got;
  }
  // The information reply for a deck character.
  Bytes Info(uint8_t deckChar) {
    auto reply = Ask({0x1B, 0x56, 0x32, deckChar}, 512);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(Bytes{});
  }

  static uint16_t Big16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }
  static Bytes Slice(const Bytes& b, size_t at, size_t n) {
    if (at + n > b.size()) return {};
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
  }

  ScopedIsolation isolation_;
  SimulatorSession session_;
  std::shared_ptr<sim::Family23> family_;
  std::shared_ptr<sim::DeviceFunction> function_;
  std::unique_ptr<WireClient> out_, in_;
};

}  // namespace qx::testing
