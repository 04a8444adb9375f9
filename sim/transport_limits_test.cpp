// What a host can make the server hold: memory for a frame only as its bytes come, and a bounded
// number of connections, the ones beyond it closed and noticed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/testing/isolated_env.h"
#include "sim/testing/notice_capture.h"
#include "sim/transport_server.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// The process's resident memory in bytes.
uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

class TransportLimitsTest : public IsolatedTest {
 protected:
  void StartServer(size_t maxConnections = sim::kMaxConnections) {
    server_ = std::make_unique<sim::TransportServer>(registry_, maxConnections);
    ASSERT_TRUE(server_->Start(socketPath_));
  }
  void TearDown() override {
    if (server_) server_->Stop();
  }
  // Waits (real time, up to two seconds) until `done` holds.
  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }

  TempFolder folder_;
  const std::string socketPath_ = folder_.path() + "sim.sock";
  sim::DeviceRegistry registry_;
  std::unique_ptr<sim::TransportServer> server_;
  NoticeCapture notices_;
};

TEST_F(TransportLimitsTest, AFrameHeadAloneCostsTheServerNoMemoryForItsDeclaredSize) {
  StartServer();
  constexpr int kHosts = 8;  // each declaring the largest frame: 512 MiB if taken at its word
  const uint64_t before = ResidentBytes();
  std::vector<std::unique_ptr<WireClient>> hosts;
  for (int i = 0; i < kHosts; ++i) {
    hosts.push_back(std::make_unique<WireClient>(socketPath_));
    const uint32_t n = wire::kMaxFrame;
    ASSERT_TRUE(hosts.back()->SendRaw({uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24), wire::kWrite}));
  }
  ASSERT_TRUE(WaitFor([&] { return server_->connectionCount() == kHosts; }));
  // The server has its heads; for as long as it waits for the rest, it holds little more than it did.
  uint64_t most = 0;
  for (int i = 0; i < 60; ++i) {
    most = std::max(most, ResidentBytes());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_LT(most, before + (32ull << 20)) << "grew by " << ((most - before) >> 20) << " MiB";
}

TEST_F(TransportLimitsTest, AFrameOfManyPiecesArrivesWhole) {
  sim::DeviceSpec spec;
  spec.serial = "5A1234";
  spec.functions.emplace_back();
  auto device = registry_.Add(std::move(spec));
  ASSERT_NE(device, nullptr);
  device->function(0)->KeepRecord(true);
  StartServer();
  WireClient out(socketPath_);
  ASSERT_EQ(out.Open(device->function(0)->devicePath(), wire::kBulkOut), wire::kOk);
  Bytes data(3u * 1024u * 1024u + 17u);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
  uint32_t accepted = 0;
  ASSERT_EQ(out.Write(data, &accepted), wire::kOk);
  EXPECT_EQ(accepted, data.size());
  EXPECT_EQ(device->function(0)->bulkOutBytes(), data);
}

TEST_F(TransportLimitsTest, AConnectionBeyondTheLimitIsClosedAndNoticed) {
  StartServer(2);
  WireClient a(socketPath_);
  auto b = std::make_unique<WireClient>(socketPath_);
  std::vector<Listed> listed;
  ASSERT_EQ(a.Enumerate(&listed), wire::kOk);
  ASSERT_EQ(b->Enumerate(&listed), wire::kOk);

  WireClient refused(socketPath_);
  EXPECT_FALSE(refused.Enumerate(&listed).has_value());
  // Closed at once: the request's send fails, or its answer's receive sees the end; never left waiting.
  EXPECT_NE(refused.lastResult(), plat::IoResult::TimedOut);
  ASSERT_EQ(notices_.lines(), std::vector<std::string>{"refused a connection: 2 connections are open already"});
  // The connections served go on.
  EXPECT_EQ(a.Enumerate(&listed), wire::kOk);

  // Once a host has gone, a new one is served.
  b.reset();
  ASSERT_TRUE(WaitFor([&] { return server_->connectionCount() == 1; }));
  WireClient next(socketPath_);
  EXPECT_EQ(next.Enumerate(&listed), wire::kOk);
  EXPECT_EQ(notices_.lines().size(), 1u);
}

}  // namespace
}  // namespace qx::testing
