// The simulator's transport as a host sees it: enumeration, opens, transfers with short reads, read
// bounds, I/O controls, malformed requests and concurrent connections.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sim/testing/sim_fixture.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

using Bytes = std::vector<uint8_t>;

const char* kPrinterId = "MFG:QX;CMD:QX;MDL:QX4000D ;CLS:PRINTER;";

// These helpers open a fresh connection on each call. An EXPECT failing inside them marks the test
// failed but lets it go on with the returned client.
class TransportTest : public SimulatorTest {
 protected:
  // A client bound to `endpoint` of the function.
  std::unique_ptr<WireClient> OpenClient(const std::shared_ptr<sim::DeviceFunction>& f, uint8_t endpoint) {
    auto c = std::make_unique<WireClient>(socketPath());
    EXPECT_TRUE(c->connected());
    EXPECT_EQ(c->Open(f->devicePath(), endpoint), wire::kOk);
    return c;
  }
  std::vector<Listed> Enumerated() {
    std::vector<Listed> listed;
    // The enumeration runs on a temporary connection, which is closed again before the helper
    // returns.
    EXPECT_EQ(WireClient(socketPath()).Enumerate(&listed), wire::kOk);
    return listed;
  }
};

// The first printer is added with a device ID and the second without one, so the second is listed
// with an empty deviceId. Each path carries its serial and its product number as four lower-case
// hex digits.
TEST_F(TransportTest, EnumeratesDevicesInTheOrderTheyWereAdded) {
  AddPrinter("5A1234", 0x0101, nullptr, kPrinterId);
  AddPrinter("5B0007", 0x00AB);
  WireClient c(socketPath());
  std::vector<Listed> listed;
  ASSERT_EQ(c.Enumerate(&listed), wire::kOk);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].hardwareId, "USB\\VID_7F3E&PID_0101&REV_0100");
  EXPECT_EQ(listed[0].devicePath, "\\\\?\\usb#vid_7f3e&pid_0101#5A1234&0#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}");
  EXPECT_EQ(listed[0].deviceId, kPrinterId);
  EXPECT_EQ(listed[1].hardwareId, "USB\\VID_7F3E&PID_00AB&REV_0100");
  EXPECT_EQ(listed[1].devicePath, "\\\\?\\usb#vid_7f3e&pid_00ab#5B0007&0#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}");
  EXPECT_EQ(listed[1].deviceId, "");
  // A connection may enumerate again, and sees a device added meanwhile.
  AddPrinter("5C0001", 0x0102);
  ASSERT_EQ(c.Enumerate(&listed), wire::kOk);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_NE(listed[2].devicePath.find("#5C0001&0#"), std::string::npos);
}

// The instance part between the second and third "#", cut behind its last "&", as a host reads it.
std::string SerialOfPath(const std::string& path) {
  // Example: for the instance "7K3321&0", rfind finds the & at index 6 and the result is
  // "7K3321&". With no & at all, rfind gives npos, npos + 1 wraps to 0, and the result is empty.
  const size_t a = path.find('#'), b = path.find('#', a + 1), c = path.find('#', b + 1);
  const std::string instance = path.substr(b + 1, c - b - 1);
  return instance.substr(0, instance.rfind('&') + 1);
}

// A composite device is listed once per function, so two devices give three entries here. The two
// functions differ in product number and path but share the serial part.
TEST_F(TransportTest, FunctionsOfACompositeDeviceShareTheInstanceUpToItsLastAmpersand) {
  AddPrinter("5A0001", 0x0101);
  auto device = AddPrinterWithSorter("7K3321", 0x0131, 0x03E8);
  ASSERT_NE(device, nullptr);
  const std::vector<Listed> listed = Enumerated();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[1].hardwareId, "USB\\VID_7F3E&PID_0131&REV_0100");
  EXPECT_EQ(listed[2].hardwareId, "USB\\VID_7F3E&PID_03E8&REV_0100");
  EXPECT_NE(listed[1].devicePath, listed[2].devicePath);
  EXPECT_EQ(SerialOfPath(listed[1].devicePath), "7K3321&");
  EXPECT_EQ(SerialOfPath(listed[2].devicePath), "7K3321&");
  EXPECT_EQ(SerialOfPath(listed[0].devicePath), "5A0001&");

  // Each function is its own device behind its own path.
  auto printer = OpenClient(device->function(0), wire::kBulkOut);
  auto sorter = OpenClient(device->function(1), wire::kBulkOut);
  // Writing only through the sorter's connection shows that its transfers reach function 1 and
  // that none reach function 0.
  ASSERT_EQ(sorter->Write({0x1B, 0x50}), wire::kOk);
  EXPECT_EQ(device->function(1)->bulkOutBytes(), (Bytes{0x1B, 0x50}));
  EXPECT_TRUE(device->function(0)->bulkOutTransfers().empty());
}

TEST_F(TransportTest, OpenAnswersForPathsAndEndpoints) {
  auto full = AddPrinter("5A1234", 0x0101);
  sim::DeviceSpec spec{"6B0002", {}};
  spec.functions.emplace_back();
  spec.functions[0].endpoints = {wire::kControl};
  auto controlOnly = simulator().AddDevice(std::move(spec))->function(0);

  // A known path with an endpoint it lacks gives kNoEndpoint. A path that names no device gives
  // kNoDevice: one with a suffix added, one with a different instance part, or empty text.
  struct Case {
    std::string path;
    uint8_t endpoint;
    uint8_t status;
  } cases[] = {
      {full->devicePath(), wire::kControl, wire::kOk},
      {full->devicePath(), wire::kBulkOut, wire::kOk},
      {full->devicePath(), wire::kBulkIn, wire::kOk},
      {full->devicePath(), 0x83, wire::kNoEndpoint},
      {controlOnly->devicePath(), wire::kControl, wire::kOk},
      {controlOnly->devicePath(), wire::kBulkOut, wire::kNoEndpoint},
      {"\\\\?\\USB#VID_7F3E&PID_0101#5A1234&0#{5C1E0B27-94AD-4F63-B8D2-E07A31C96F45}", wire::kBulkIn, wire::kOk},
      {full->devicePath() + "\\PIPE01", wire::kBulkOut, wire::kNoDevice},
      {"\\\\?\\usb#vid_7f3e&pid_0101#5A1234&1#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}", wire::kControl,
       wire::kNoDevice},
      {"", wire::kControl, wire::kNoDevice},
  };
  // Each case gets its own connection, since a connection that has opened once refuses a second
  // open.
  for (const Case& k : cases) {
    WireClient c(socketPath());
    EXPECT_EQ(c.Open(k.path, k.endpoint), k.status) << k.path << " endpoint " << int(k.endpoint);
  }
  // Four opens succeed on the full device: its three endpoints, and the upper-case spelling of its
  // path, which resolves to the same function.
  EXPECT_EQ(full->openCount(), 4u);
}

TEST_F(TransportTest, AConnectionIsOneHandle) {
  auto f = AddPrinter("5A1234", 0x0101);
  WireClient c(socketPath());
  uint32_t accepted = 99;
  Bytes got;
  // Unbound: transfers are refused.
  EXPECT_EQ(c.Write({1, 2}, &accepted), wire::kBadRequest);
  EXPECT_EQ(c.Read(4, &got), wire::kBadRequest);
  EXPECT_EQ(c.IoControl(sim::kDeviceIdControlCode, 256, {}, &got), wire::kBadRequest);
  // A failed open leaves it unbound and open to another try.
  EXPECT_EQ(c.Open(f->devicePath(), 0x07), wire::kNoEndpoint);
  EXPECT_EQ(c.Write({1}), wire::kBadRequest);
  ASSERT_EQ(c.Open(f->devicePath(), wire::kBulkOut), wire::kOk);
  // Bound once: a second open is refused and the binding stays.
  EXPECT_EQ(c.Open(f->devicePath(), wire::kBulkIn), wire::kBadRequest);
  // The write goes to the bulk-out endpoint of the one successful open, and accepted reports all 3
  // bytes.
  EXPECT_EQ(c.Write({7, 8, 9}, &accepted), wire::kOk);
  EXPECT_EQ(accepted, 3u);
  // There is one transfer only: the writes refused before binding never reached the device.
  EXPECT_TRUE(f->bulkOutTransfers().size() == 1);
}

TEST_F(TransportTest, ReadsTakeWhatIsPendingInPieces) {
  auto f = AddPrinter("5A1234", 0x0101);  // echo
  auto out = OpenClient(f, wire::kBulkOut);
  auto in = OpenClient(f, wire::kBulkIn);
  uint32_t accepted = 0;
  ASSERT_EQ(out->Write({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, &accepted), wire::kOk);
  EXPECT_EQ(accepted, 10u);
  ASSERT_EQ(out->Write({11, 12}), wire::kOk);
  Bytes got;
  // A read of 4 takes bytes 1 to 4. The read of 100 then spans both writes and returns the 8 bytes
  // left, joined. A read of 0 answers kOk with nothing.
  ASSERT_EQ(in->Read(4, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4}));
  ASSERT_EQ(in->Read(100, &got), wire::kOk);  // short: only what is left
  EXPECT_EQ(got, (Bytes{5, 6, 7, 8, 9, 10, 11, 12}));
  ASSERT_EQ(in->Read(0, &got), wire::kOk);
  EXPECT_TRUE(got.empty());
  // The device still records the writes as two separate transfers, however the reads cut them.
  EXPECT_EQ(f->bulkOutTransfers(), (std::vector<Bytes>{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 12}}));
  EXPECT_EQ(f->pendingBulkIn(), 0u);
}

TEST_F(TransportTest, TransfersGoOnlyTheirEndpointsWay) {
  auto f = AddPrinter("5A1234", 0x0101);
  // Two bytes are pending before any read, so the refused reads on out and control cannot come
  // from an empty queue. Both bytes stay pending at the end.
  f->PushBulkIn(Bytes{1, 2});
  auto in = OpenClient(f, wire::kBulkIn);
  auto out = OpenClient(f, wire::kBulkOut);
  auto control = OpenClient(f, wire::kControl);
  Bytes got;
  EXPECT_EQ(in->Write({5}), wire::kFailed);
  EXPECT_EQ(control->Write({5}), wire::kFailed);
  EXPECT_EQ(out->Read(2, &got), wire::kFailed);
  EXPECT_EQ(control->Read(2, &got), wire::kFailed);
  EXPECT_TRUE(f->bulkOutTransfers().empty());
  EXPECT_EQ(f->pendingBulkIn(), 2u);
}

TEST_F(TransportTest, AnEmptyReadWaitsForData) {
  auto f = AddPrinter("5A1234", 0x0101);
  auto in = OpenClient(f, wire::kBulkIn);
  std::thread feeder([&] {
    // The feeder pushes after 100 ms, and the read must not return before then. The check allows
    // 10 ms less than that delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    f->PushBulkIn(Bytes{0xE4, 0x50});
  });
  Bytes got;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(in->Read(8, &got), wire::kOk);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  feeder.join();
  EXPECT_EQ(got, (Bytes{0xE4, 0x50}));
}

TEST_F(TransportTest, AReadWithNothingPendingAnswersTimedOutAtItsBound) {
  auto f = AddPrinter("5A1234", 0x0101);  // echo
  auto in = OpenClient(f, wire::kBulkIn);
  using std::chrono::milliseconds;
  for (const uint32_t waitMs : {0u, 60u, 250u}) {
    SCOPED_TRACE(waitMs);
    // The frame is the opcode, a four-byte little-endian read length of 8, then a four-byte
    // little-endian bound in ms. For 250 that is 250, 0, 0, 0, since every bound here is below
    // 256.
    const Bytes read = {wire::kRead, 8, 0, 0, 0, uint8_t(waitMs), uint8_t(waitMs >> 8), 0, 0};
    const auto start = std::chrono::steady_clock::now();
    auto answer = in->Call(read, 3000);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(answer.has_value());
    // A timed-out answer is the status followed by a four-byte zero length and no data.
    EXPECT_EQ(*answer, (Bytes{wire::kTimedOut, 0, 0, 0, 0}));
    EXPECT_GE(elapsed, milliseconds(waitMs));
    EXPECT_LT(elapsed, milliseconds(waitMs + 2500));  // before the call's own 3 s limit
    // The connection stays in step: the next read is answered as itself.
    f->PushBulkIn(Bytes{uint8_t(waitMs), 7});
    answer = in->Call(read, 3000);
    ASSERT_TRUE(answer.has_value());
    // An OK answer carries the length 2 in four bytes, then the two bytes pushed just before.
    EXPECT_EQ(*answer, (Bytes{wire::kOk, 2, 0, 0, 0, uint8_t(waitMs), 7}));
  }
}

TEST_F(TransportTest, ATimedOutReadLeavesTheNextReplyToTheNextRead) {
  // A host that waits for silence with a short read, then talks on its other connection: the reply
  // must go whole to its next read, not in part to the smaller read that timed out.
  auto f = AddPrinter("5A1234", 0x0101);  // echo
  auto out = OpenClient(f, wire::kBulkOut);
  auto in = OpenClient(f, wire::kBulkIn);
  // Fifty rounds with pauses of 0 to 4 ms vary how the timed-out read and the write interleave on
  // the server.
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    Bytes got;
    in->answerTimeoutMs = 20;
    // A one-byte read with a 20 ms answer time-out, and nothing pending, comes back kTimedOut.
    ASSERT_EQ(in->Read(1, &got), wire::kTimedOut);
    ASSERT_EQ(out->Write({uint8_t(round), 0xA5}), wire::kOk);
    // Time enough for a read still waiting on the server to take the reply.
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
    in->answerTimeoutMs = 3000;
    ASSERT_EQ(in->Read(8, &got), wire::kOk);
    EXPECT_EQ(got, (Bytes{uint8_t(round), 0xA5}));
  }
}

TEST_F(TransportTest, AReadTheHostGaveUpOnIsNeverAnsweredLater) {
  auto f = AddPrinter("5A1234", 0x0101);
  auto in = OpenClient(f, wire::kBulkIn);
  in->boundReads = false;  // only the host's own time-out ends its wait
  in->answerTimeoutMs = 150;
  Bytes got;
  // With no bound in the request, only the client's 150 ms limit ends the wait, so Read yields no
  // status and lastResult reports TimedOut.
  EXPECT_EQ(in->Read(8, &got), std::nullopt);
  EXPECT_EQ(in->lastResult(), plat::IoResult::TimedOut);
  // The host's next request is answered as itself, and data that comes after it is not taken by the
  // abandoned read.
  in->answerTimeoutMs = 3000;
  EXPECT_EQ(in->Write({1}), wire::kFailed);  // a write on the bulk-in endpoint, not a read's answer
  // These bytes are pushed after the abandoned read. If that read were still waiting on the
  // server, it would take them.
  f->PushBulkIn(Bytes{9, 9, 9});
  ASSERT_EQ(in->Read(8, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{9, 9, 9}));
}

TEST_F(TransportTest, AHostThatClosesAfterATimeOutLosesNoLaterReply) {
  auto f = AddPrinter("5A1234", 0x0101);  // echo
  // Each of the five rounds opens a reader, gives up after 30 ms and closes, then writes and reads
  // on fresh connections. Each round's two bytes must reach the new reader.
  for (int round = 0; round < 5; ++round) {
    {
      auto in = OpenClient(f, wire::kBulkIn);
      in->boundReads = false;  // the host's own time-out ends its wait
      in->answerTimeoutMs = 30;
      Bytes got;
      EXPECT_EQ(in->Read(8, &got), std::nullopt);
    }  // closed at once, as a host that retries does
    auto out = OpenClient(f, wire::kBulkOut);
    ASSERT_EQ(out->Write({uint8_t(round), 0x55}), wire::kOk);
    // This is a new bulk-in connection; the earlier one was closed at the end of the block above.
    auto in = OpenClient(f, wire::kBulkIn);
    Bytes got;
    ASSERT_EQ(in->Read(8, &got), wire::kOk);
    EXPECT_EQ(got, (Bytes{uint8_t(round), 0x55})) << "round " << round;
  }
}

TEST_F(TransportTest, AFamilyMayAnswerAnEmptyReadAtOnce) {
  auto family = AddScriptedPrinter("5A1234", 0x0101);
  // With the wait turned off, an empty read answers kOk at once, well inside the 1000 ms answer
  // limit. got is preset to one byte, so an empty result shows it was overwritten.
  family->SetReadWaitsForData(false);
  auto in = OpenClient(Function("5A1234"), wire::kBulkIn);
  in->answerTimeoutMs = 1000;
  Bytes got = {1};
  EXPECT_EQ(in->Read(8, &got), wire::kOk);
  EXPECT_TRUE(got.empty());
}

TEST_F(TransportTest, ScriptedAnswersFollowWrites) {
  auto family = AddScriptedPrinter("5A1234", 0x0101);
  auto f = Function("5A1234");
  family->AnswerNextWrite({0xE4, 0x47, 0x44, 0x30});
  family->RefuseNextWrite();
  auto out = OpenClient(f, wire::kBulkOut);
  auto in = OpenClient(f, wire::kBulkIn);
  EXPECT_EQ(out->Write({0x1B, 0x47}), wire::kFailed);  // the refusal comes first
  EXPECT_EQ(f->pendingBulkIn(), 0u);
  EXPECT_EQ(out->Write({0x1B, 0x47}), wire::kOk);
  EXPECT_EQ(out->Write({0x1B, 0x48}), wire::kOk);  // nothing queued for this one
  Bytes got;
  // Reading 64 returns only the 4 answer bytes, so the scripted printer does not echo the writes
  // themselves.
  ASSERT_EQ(in->Read(64, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{0xE4, 0x47, 0x44, 0x30}));
  EXPECT_EQ(family->queuedWriteAnswers(), 0u);
  // The device saw all three transfers, refused or not.
  EXPECT_EQ(f->bulkOutTransfers().size(), 3u);
}

TEST_F(TransportTest, IoControlsAreAnsweredAndRecorded) {
  auto family = AddScriptedPrinter("5A1234", 0x0101, kPrinterId);
  auto f = Function("5A1234");
  // A scripted answer is registered for this one control code only. 0x22001C has none, and it
  // fails below.
  family->AnswerIoControl(0x220010, {0xAA, 0xBB, 0xCC});
  auto control = OpenClient(f, wire::kControl);
  Bytes got;
  ASSERT_EQ(control->IoControl(sim::kDeviceIdControlCode, 256, {}, &got), wire::kOk);
  // DeviceIdAnswerFor(kPrinterId) is the expected full answer. An outMax of 9 later cuts it to its
  // first 9 bytes.
  EXPECT_EQ(std::string(got.begin(), got.end()), DeviceIdAnswerFor(kPrinterId));
  ASSERT_EQ(control->IoControl(sim::kDeviceIdControlCode, 9, {}, &got), wire::kOk);
  EXPECT_EQ(std::string(got.begin(), got.end()), DeviceIdAnswerFor(kPrinterId).substr(0, 9));  // cut to the host's buffer
  ASSERT_EQ(control->IoControl(0x220010, 256, {0x01, 0x00}, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(control->IoControl(0x22001C, 256, {0xAA, 0x00, 0xCC, 0xDD}, &got), wire::kFailed);
  EXPECT_TRUE(got.empty());

  // Every call is recorded, the failing one too, with its code, output limit, input bytes and
  // endpoint.
  const auto record = f->ioControls();
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(record[0].code, sim::kDeviceIdControlCode);
  EXPECT_EQ(record[0].outMax, 256u);
  EXPECT_TRUE(record[0].input.empty());
  EXPECT_EQ(record[0].endpoint, wire::kControl);
  EXPECT_EQ(record[1].outMax, 9u);
  EXPECT_EQ(record[2].input, (Bytes{0x01, 0x00}));
  EXPECT_EQ(record[3].code, 0x22001Cu);
  EXPECT_EQ(record[3].input, (Bytes{0xAA, 0x00, 0xCC, 0xDD}));
}

TEST_F(TransportTest, MalformedRequestsAreRefusedAndTheConnectionGoesOn) {
  auto f = AddPrinter("5A1234", 0x0101);
  auto c = OpenClient(f, wire::kBulkOut);
  const std::vector<Bytes> bad = {
      {},                                             // no opcode
      {0x77},                                         // unknown opcode
      {wire::kEnumerate, 0},                          // trailing byte
      {wire::kWrite, 5, 0, 0, 0, 1, 2},               // fewer bytes than announced
      {wire::kWrite, 1, 0, 0, 0, 1, 2},               // more bytes than announced
      {wire::kRead, 4, 0},                            // short length field
      {wire::kRead, 4, 0, 0, 0},                      // no bound
      {wire::kRead, 4, 0, 0, 0, 9, 0, 0, 0, 1},       // trailing byte
      {wire::kIoControl, 0x0C, 0, 0x22, 0, 0, 1, 0},  // cut inside its fields
      {wire::kOpen, 50, 0, 'x'},                      // text longer than the frame
  };
  // Call sends one payload as a frame and returns the answer frame. Each payload must get a single
  // kBadRequest byte.
  for (const Bytes& payload : bad) {
    auto answer = c->Call(payload);
    ASSERT_TRUE(answer.has_value()) << "payload of " << payload.size() << " bytes";
    EXPECT_EQ(*answer, Bytes{wire::kBadRequest});
  }
  EXPECT_TRUE(f->bulkOutTransfers().empty());
  // After ten refusals the connection is still bound to bulk-out, and its next write lands whole.
  EXPECT_EQ(c->Write({4, 2}), wire::kOk);
  EXPECT_EQ(f->bulkOutBytes(), (Bytes{4, 2}));
}

TEST_F(TransportTest, AFrameAboveTheLimitEndsTheConnection) {
  AddPrinter("5A1234", 0x0101);
  WireClient c(socketPath());
  const uint32_t n = wire::kMaxFrame + 1;
  // This raw header gives the length kMaxFrame + 1 in four little-endian bytes, followed by one
  // body byte. The server answers kBadRequest without the rest of the body and closes, so the next
  // receive sees Closed.
  ASSERT_TRUE(c.SendRaw({uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24), wire::kEnumerate}));
  auto answer = c.ReceiveFrame();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, Bytes{wire::kBadRequest});
  EXPECT_FALSE(c.ReceiveFrame().has_value());
  EXPECT_EQ(c.lastResult(), plat::IoResult::Closed);
}

TEST_F(TransportTest, AWaitingReadHoldsUpNoOtherConnection) {
  auto a = AddPrinter("5A0001", 0x0101);
  auto b = AddPrinter("5A0002", 0x0101);
  auto waiting = OpenClient(a, wire::kBulkIn);
  std::thread reader([&] {
    Bytes got;
    EXPECT_EQ(waiting->Read(4, &got), wire::kOk);
    EXPECT_EQ(got, (Bytes{0x42}));
  });
  // The 50 ms pause lets the waiting read reach the server before the other device is used.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto out = OpenClient(b, wire::kBulkOut);
  auto in = OpenClient(b, wire::kBulkIn);
  EXPECT_EQ(out->Write({1, 2, 3}), wire::kOk);
  Bytes got;
  EXPECT_EQ(in->Read(3, &got), wire::kOk);
  EXPECT_EQ(got, (Bytes{1, 2, 3}));
  // The waiting read is released only now, after the other device's whole exchange went through.
  a->PushBulkIn(Bytes{0x42});
  reader.join();
}

TEST_F(TransportTest, ManyHostsAtOnceLoseNoByte) {
  constexpr int kHosts = 6, kRounds = 40;
  std::vector<std::shared_ptr<sim::DeviceFunction>> functions;
  for (int i = 0; i < kHosts; ++i) functions.push_back(AddPrinter("5A000" + std::to_string(i), 0x0101));
  std::atomic<int> failures{0};
  std::vector<std::thread> hosts;
  for (int i = 0; i < kHosts; ++i) {
    hosts.emplace_back([&, i] {
      WireClient out(socketPath()), in(socketPath());
      if (out.Open(functions[i]->devicePath(), wire::kBulkOut) != wire::kOk ||
          in.Open(functions[i]->devicePath(), wire::kBulkIn) != wire::kOk) {
        ++failures;
        return;
      }
      for (int r = 0; r < kRounds; ++r) {
        // Round r sends 1 + r % 7 bytes (1 to 7), all with the value i * 16 + r cut to eight bits.
        // For host 2 in round 9, that is three bytes of 41.
        const Bytes sent(static_cast<size_t>(1 + r % 7), static_cast<uint8_t>(i * 16 + r));
        // Reads take at most 3 bytes at a time and stop on any status other than kOk. The
        // comparison then counts any bytes lost as a failure.
        Bytes got, all;
        if (out.Write(sent) != wire::kOk) ++failures;
        while (all.size() < sent.size() && in.Read(3, &got) == wire::kOk) all.insert(all.end(), got.begin(), got.end());
        if (all != sent) ++failures;
      }
    });
  }
  for (auto& h : hosts) h.join();
  EXPECT_EQ(failures, 0);
  // Each host's writes arrive as 40 separate transfers on its own function.
  for (const auto& f : functions) EXPECT_EQ(f->bulkOutTransfers().size(), size_t(kRounds));
}

TEST_F(TransportTest, StopEndsWaitingReadsAndClosesConnections) {
  auto f = AddPrinter("5A1234", 0x0101);
  auto in = OpenClient(f, wire::kBulkIn);
  std::thread reader([&] {
    Bytes got;
    EXPECT_EQ(in->Read(4, &got), std::nullopt);
    EXPECT_EQ(in->lastResult(), plat::IoResult::Closed);
  });
  // The 50 ms pause lets the read wait on the server, so Stop has a live connection to end.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Only the bulk-in client is open at this point, so exactly one session is counted.
  EXPECT_EQ(simulator().connectionCount(), 1u);
  simulator().Stop();
  reader.join();
  EXPECT_FALSE(simulator().running());
  // Stop removed the socket file, so a new client cannot connect.
  EXPECT_EQ(WireClient(socketPath()).connected(), false);
}

}  // namespace
}  // namespace qx::testing
