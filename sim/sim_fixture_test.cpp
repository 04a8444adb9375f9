// The test fixture: QX_USB_SIM for the test's duration, and forked children reaching the parent's
// simulator.
#include "sim/testing/sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/testing/child_process.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// An empty subclass, so that TEST_F runs each test with the fixture's running simulator.
class FixtureTest : public SimulatorTest {};

TEST_F(FixtureTest, PointsQxUsbSimAtItsRunningSimulator) {
  ASSERT_TRUE(simulator().running());
  const char* env = std::getenv("QX_USB_SIM");
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(env, socketPath());
  auto printer = AddPrinter("5A1234", 0x0101);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(Function("5A1234"), printer);
  // Index 1 gives null, so the device added holds no second function.
  EXPECT_EQ(Function("5A1234", 1), nullptr);
  EXPECT_EQ(Function("nope"), nullptr);
}

// Writes to the device of the path given and reads its answer, through QX_USB_SIM's socket.
QX_CHILD_BODY(TalksToTheDevice) {
  const char* socket = std::getenv("QX_USB_SIM");
  // Exit codes 10 to 14 tell which step failed in the child; 0 means the device answered as
  // scripted.
  if (socket == nullptr) return 10;
  WireClient out(socket), in(socket);
  if (out.Open(args.at(0), wire::kBulkOut) != wire::kOk || in.Open(args.at(0), wire::kBulkIn) != wire::kOk) return 11;
  if (out.Write({0x1B, 0x01}) != wire::kOk) return 12;
  Bytes got;
  if (in.Read(8, &got) != wire::kOk) return 13;
  return got == Bytes{0xE4, 0x01} ? 0 : 14;
}

TEST_F(FixtureTest, AChildTalksToTheParentsDevices) {
  auto family = AddScriptedPrinter("5A1234", 0x0101);
  // The scripted printer answers the child's write with these two bytes, which the child checks.
  family->AnswerNextWrite({0xE4, 0x01});
  const std::string path = Function("5A1234")->devicePath();
  EXPECT_EQ(RunInChild("TalksToTheDevice", {path}), 0);
  // The parent sees the bytes the child wrote, so both processes reached the same device.
  EXPECT_EQ(Function("5A1234")->bulkOutBytes(), (Bytes{0x1B, 0x01}));
}

// The fixture's set-up and tear-down driven by hand, to see what it leaves behind.
class DrivenFixture : public SimulatorTest {
 public:
  using SimulatorTest::SetUp;
  using SimulatorTest::TearDown;
  using SimulatorTest::simulator;
  // An empty body, so that the fixture can be built and driven directly outside a TEST_F.
  void TestBody() override {}
};

TEST(SimulatorFixture, PutsTheOldQxUsbSimBack) {
  // Runs once with another socket path set beforehand and once with none, so both ways of putting
  // the variable back are checked.
  for (const char* before : {"/tmp/some-other.sock", static_cast<const char*>(nullptr)}) {
    if (before) {
      ::setenv("QX_USB_SIM", before, 1);
    } else {
      ::unsetenv("QX_USB_SIM");
    }
    std::string socket;
    {
      DrivenFixture fixture;
      fixture.SetUp();
      socket = fixture.simulator().socketPath();
      ASSERT_NE(std::getenv("QX_USB_SIM"), nullptr);
      EXPECT_EQ(std::getenv("QX_USB_SIM"), socket);
      fixture.TearDown();
      // TearDown stops the simulator; the check at the end shows that its socket no longer accepts
      // a client.
      EXPECT_FALSE(fixture.simulator().running());
    }
    const char* after = std::getenv("QX_USB_SIM");
    if (before) {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, before);
    } else {
      EXPECT_EQ(after, nullptr);
    }
    EXPECT_FALSE(WireClient(socket).connected());
  }
  ::unsetenv("QX_USB_SIM");
}

}  // namespace
}  // namespace qx::testing
